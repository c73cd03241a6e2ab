#pragma once
// The keyed layer of the name-keyed map: a map from a key to one element, the
// key computed from the element by a key function given at construction. It
// looks elements up, lists keys and values in key order, and removes with the
// other end kept. Storing (with its collision rules) is ElementMapBase's.
//
// The map never re-keys by itself: an element whose key changes is taken out
// and stored again by its owner, and until then is not found by element.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/map/MapKeyType.hpp"
#include "collections/proxy/TypedReferenceCollectionWithProxies.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qd::zero {

template <class K, class T, class M>
class ReferenceAssociativeContainer : public TypedReferenceCollectionWithProxies<T, M> {
    using Base = TypedReferenceCollectionWithProxies<T, M>;

public:
    // Called with the element's implementation object; an empty one raises
    // std::bad_function_call at the first keyed operation.
    using KeyGetter = std::function<K(typename T::Impl*)>;
    using iterator = typename M::iterator;
    using const_iterator = typename M::const_iterator;

    // ---- reading -----------------------------------------------------------
    std::size_t size() const noexcept { return this->elements.size(); }
    iterator begin() noexcept { return this->elements.begin(); }
    iterator end() noexcept { return this->elements.end(); }
    const_iterator begin() const noexcept { return this->elements.begin(); }
    const_iterator end() const noexcept { return this->elements.end(); }

    // The element stored under `key`, or an empty handle; never inserts and
    // never looks at proxies.
    T operator[](K const& key) const
    {
        auto const found = this->elements.find(key);
        return found == this->elements.end() ? T() : found->second;
    }

    // The entry under the element's current key when it holds this very
    // element, else the end.
    iterator find(T const& element) { return findIn(*this, element); }
    const_iterator find(T const& element) const { return findIn(*this, element); }

    // The stored elements in key order; proxies left out, nothing resolved.
    std::vector<ModelElement> getAllValues() const override
    {
        std::vector<ModelElement> values;
        values.reserve(this->elements.size());
        for (auto const& entry : this->elements) {
            values.push_back(entry.second);
        }
        return values;
    }

    // One single managed Value per key, in key order, typed by the key type;
    // empty when there is no key type.
    std::vector<Value> getAllKeys() const
    {
        std::vector<Value> keys;
        keys.reserve(this->elements.size());
        meta::Type const& keyType = detail::mapKeyType();
        if (keyType.isNull()) {
            return keys;
        }
        for (auto const& entry : this->elements) {
            Value key(keyType, entry.first, ValueFlags::Single);
            key.template checkCompatible<K>();
            keys.push_back(std::move(key));
        }
        return keys;
    }

    // ---- editing -----------------------------------------------------------

    // Removes the entry at `position`, its element's other end first, in one
    // Operation; answers the entry that followed it. The end is refused with
    // std::out_of_range, as by the sequence.
    iterator erase(const_iterator position)
    {
        if (position == this->elements.cend()) {
            // The end holds nothing to remove (and dereferencing it would read past the container).
            throw std::out_of_range("ElementMap::erase: the position is the end");
        }
        std::pair<K const, T> const leaving = *position; // the handle is released after the commit
        return rules::mutate(*this, [&] {
            rules::upkeepLeaving(*this, leaving.second);
            // Looked up again: the upkeep may have reached back into the map.
            auto const still = this->elements.find(leaving.first);
            if (still == end() || !rules::sameElement(still->second, leaving.second)) {
                return this->elements.upper_bound(leaving.first);
            }
            return this->elements.erase(still);
        });
    }

    // Removes [first, last) in one Operation: every other end, in key order,
    // before the first entry goes.
    void erase(const_iterator first, const_iterator last)
    {
        bool const whole = first == this->elements.cbegin() && last == this->elements.cend();
        std::vector<std::pair<K, T>> const leaving(first, last); // released after the commit
        rules::mutate(*this, [&] {
            for (auto const& entry : leaving) {
                rules::upkeepLeaving(*this, entry.second);
            }
            if (whole) {
                M released;
                released.swap(this->elements);
                return;
            }
            for (auto const& [key, element] : leaving) {
                auto const still = this->elements.find(key);
                if (still != end() && rules::sameElement(still->second, element)) {
                    this->elements.erase(still);
                }
            }
        });
    }

    // ---- basic operations (no model test, no other end) ----------------------

    // Removes this very element from under its current key, in one Operation
    // that is opened and committed also when nothing is found. An element of
    // another class is refused with "CannotAddIncompatibleTypes" first.
    void basicRemove(ModelElement const& element) override
    {
        T const typed = elementAs<T>(element);
        rules::mutate(*this, [&] {
            if (typed.isNull()) {
                return;
            }
            auto const found = this->elements.find(keyOf(typed));
            if (found != end() && rules::sameElement(found->second, typed)) {
                T const released = std::move(found->second);
                this->elements.erase(found);
            }
        });
    }

    KeyGetter keyGetter;

protected:
    ReferenceAssociativeContainer(KeyGetter getter, ModelElementImpl* owner, meta::PropertyImpl* property,
                                  meta::PropertyImpl* opposite)
        : Base(owner, property, opposite), keyGetter(std::move(getter))
    {
    }

    // A copy of the key the key function gives for a non-empty `element`.
    K keyOf(T const& element) const { return keyGetter(element.getImpl()); }

private:
    template <class Self>
    static auto findIn(Self& self, T const& element) -> decltype(self.elements.end())
    {
        if (element.isNull()) {
            return self.elements.end();
        }
        auto const found = self.elements.find(self.keyOf(element));
        return found != self.elements.end() && rules::sameElement(found->second, element) ? found
                                                                                          : self.elements.end();
    }
};

} // namespace qd::zero
