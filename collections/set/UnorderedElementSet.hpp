#pragma once
// The unordered, duplicate-free collection of references to elements of one
// class `T`: what a multi-valued reference property that is not ordered is
// held in. Members are placed by identity (the hash of the identifier, then
// the implementation object); unresolved references wait in the proxy table
// and are neither counted nor found until they resolve.
//
//     UnorderedElementSet<vel::Actor> set(ModelElement::CollectionPrivateTag(), owner, property, nullptr);
//     auto [position, added] = set.insert(actor);   // one Operation, container or inverse end kept
//     set.erase(position);
//
// Type-erased access goes through WrapperInterface<UnorderedElementSet<T>>
// (SetWrapperInterface.hpp), installed by the constructor.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/proxy/TypedReferenceCollectionWithProxies.hpp"
#include "collections/set/ElementHash.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qd::zero {

// The adaptor of a collection that has no interface of its own beyond the base one.
template <class Collection>
class WrapperInterface;

template <class T>
class UnorderedElementSet : public TypedReferenceCollectionWithProxies<T, std::unordered_set<T>> {
    using Base = TypedReferenceCollectionWithProxies<T, std::unordered_set<T>>;

public:
    using Container = std::unordered_set<T>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;

    // `owner` is raw (it outlives the set) and null for a detached copy;
    // `opposite` is raw and null for a one-way reference.
    UnorderedElementSet(ModelElement::CollectionPrivateTag, ModelElementImpl* owner, meta::PropertyImpl* property,
                        meta::PropertyImpl* opposite);

    // ---- reading -----------------------------------------------------------
    std::size_t size() const noexcept { return this->elements.size(); }
    iterator begin() noexcept { return this->elements.begin(); }
    iterator end() noexcept { return this->elements.end(); }
    const_iterator begin() const noexcept { return this->elements.begin(); }
    const_iterator end() const noexcept { return this->elements.end(); }
    // The position of this very element; proxies in the table are not found.
    iterator find(T const& element) { return this->elements.find(element); }
    const_iterator find(T const& element) const { return this->elements.find(element); }
    bool contains(T const& element) const { return this->elements.contains(element); }

    // The stored elements in container order; nothing resolved, no proxies.
    std::vector<ModelElement> getAllValues() const override
    {
        std::vector<ModelElement> values;
        values.reserve(this->elements.size());
        values.insert(values.end(), this->elements.begin(), this->elements.end());
        return values;
    }

    // ---- editing -----------------------------------------------------------

    // Adds `element` with the other end kept, in one Operation. An empty or
    // dead element changes nothing; a proxy is filed in the proxy table after
    // the model check. Both, and an element already stored, answer
    // (its position or the end, false) with no Operation opened.
    std::pair<iterator, bool> insert(T const& element)
    {
        if (!rules::isValid(element)) {
            return {end(), false};
        }
        rules::checkModel(*this, element);
        if (rules::isProxy(element)) {
            this->addProxy(element);
            return {end(), false};
        }
        if (auto const present = find(element); present != end()) {
            return {present, false};
        }
        rules::mutate(*this, [&] {
            this->elements.insert(element);
            rules::upkeepEntering(*this, element);
        });
        // Looked up again: the upkeep may have reached back into the set.
        return {find(element), true};
    }

    // Removes the element at `position`, its other end first, in one
    // Operation; answers the position that followed it. The end is refused
    // with std::out_of_range, as by the sequence.
    iterator erase(const_iterator position)
    {
        if (position == this->elements.cend()) {
            // The end holds nothing to remove (and dereferencing it would read past the container).
            throw std::out_of_range("UnorderedElementSet::erase: the position is the end");
        }
        T const leaving = *position; // released only after the commit
        return rules::mutate(*this, [&] {
            rules::upkeepLeaving(*this, leaving);
            auto const still = find(leaving);
            return still == end() ? end() : this->elements.erase(still);
        });
    }

    // Removes [first, last) in one Operation: every other end is kept before
    // the first handle goes.
    void erase(const_iterator first, const_iterator last)
    {
        bool const whole = first == this->elements.cbegin() && last == this->elements.cend();
        std::vector<T> const leaving(first, last); // released only after the commit
        rules::mutate(*this, [&] {
            for (T const& element : leaving) {
                rules::upkeepLeaving(*this, element);
            }
            if (whole) {
                Container released;
                released.swap(this->elements);
            } else {
                for (T const& element : leaving) {
                    this->elements.erase(element);
                }
            }
        });
    }

    // ---- basic operations (no model test, no other end) ----------------------

    // Adds the element unless it is already stored, in one Operation. An
    // element of another class is refused with "CannotAddIncompatibleTypes"
    // before anything opens; an empty handle is ignored.
    void basicAdd(ModelElement const& element) override
    {
        T const typed = elementAs<T>(element);
        if (typed.isNull()) {
            return;
        }
        rules::mutate(*this, [&] { this->elements.insert(typed); });
    }

    // Removes this very element, in one Operation that is opened and
    // committed also when it is absent. The proxy table is not consulted.
    void basicRemove(ModelElement const& element) override
    {
        T const typed = elementAs<T>(element);
        rules::mutate(*this, [&] {
            if (auto const found = find(typed); found != end()) {
                T const released = *found;
                this->elements.erase(found);
            }
        });
    }

    // A resolved proxy's element, stored without Operation, `modifying` or
    // other end; false (and nothing stored) for one already stored, and for a
    // result that is empty, dead, still a proxy or of another class.
    bool resolveAdd(ModelElement const& element) override
    {
        T const typed = elementAsOrEmpty<T>(element);
        if (!rules::isResolved(typed)) {
            return false;
        }
        return this->elements.insert(typed).second;
    }
};

} // namespace qd::zero

#include "collections/set/SetWrapperInterface.hpp"

namespace qd::zero {

template <class T>
UnorderedElementSet<T>::UnorderedElementSet(ModelElement::CollectionPrivateTag, ModelElementImpl* owner,
                                            meta::PropertyImpl* property, meta::PropertyImpl* opposite)
    : Base(owner, property, opposite)
{
    this->genericInterface = std::make_unique<WrapperInterface<UnorderedElementSet>>(*this);
}

} // namespace qd::zero
