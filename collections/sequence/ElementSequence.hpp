#pragma once
// The ordered collection of references to elements of one class `T`: the
// collection behind every reference list. It keeps the order of adding,
// admits the same element twice unless it was created unique, and keeps an
// unresolved reference (a proxy) at its own position until the position is
// read, when the proxy is resolved in place.
//
//     ElementSequence<vel::Actor> list(ModelElement::CollectionPrivateTag(), owner, false, property, nullptr);
//     list.push_back(actor);                  // one Operation, the other end kept
//     auto at = list.insert(list.begin(), other);
//     vel::Actor first = list.begin().value(); // resolves a proxy there first
//     list.erase(list.begin(), list.end());
//
// The handles sit in a ChunkedVector: the copy that change storage takes
// before the first edit in a transaction level shares them, and an edit
// after it copies only the chunks it changes (one for a replacement or an
// append), not the list. Membership and searches read the chunks as arrays.
//
// Type-erased access goes through the nested adaptor GenericSequence
// (GenericSequence.hpp), installed by the constructor. Every position handed
// in, as an iterator or as an index, is checked against the size before
// anything changes (SequenceBounds.hpp).
//
// The members are defined in SequenceReading.hpp, SequenceEditing.hpp,
// SequenceResolution.hpp and GenericSequence.hpp, included at the end; the
// library compiles the instances over each element class once, with the
// class (its generated source).

#include "collections/base/TypedReferenceCollection.hpp"
#include "collections/sequence/SequenceIterator.hpp"
#include "values/chunked/ChunkedVector.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <cstddef>
#include <vector>

namespace qd::zero {

template <class T>
class ElementSequence : public TypedReferenceCollection<T, ChunkedVector<T>> {
    using Base = TypedReferenceCollection<T, ChunkedVector<T>>;

public:
    class GenericSequence;
    using iterator = internal::SequenceIterator<T, false>;
    using const_iterator = internal::SequenceIterator<T, true>;

    // `owner` is raw (it outlives the sequence) and null for a detached copy;
    // `unique` keeps the public adding operations from storing an element
    // twice; `opposite` is raw and null for a one-way reference.
    ElementSequence(ModelElement::CollectionPrivateTag, ModelElementImpl* owner, bool unique,
                    meta::PropertyImpl* property, meta::PropertyImpl* opposite);
    ~ElementSequence() override;

    // ---- reading (SequenceReading.hpp) --------------------------------------
    bool isUnique() const noexcept { return m_isUnique; }
    // Unresolved proxies count.
    std::size_t size() const noexcept { return this->elements.size(); }
    iterator begin() noexcept { return iterator(this, 0); }
    iterator end() noexcept { return iterator(this, size()); }
    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, size()); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    // Whether the element is stored; never for an empty, dead or proxy
    // element, and stored proxies are never resolved for the comparison.
    bool contains(T const& element) const;

    // Resolves, in place, the proxy stored in `slot`, which must point at one
    // of the stored handles (std::out_of_range otherwise).
    void resolveAt(T const* slot) const;

    // The resolved elements in list order; proxies that do not resolve stay
    // stored and are left out.
    std::vector<ModelElement> getAllValues() const override;
    // Every stored handle in list order, proxies included, nothing resolved.
    std::vector<ModelElement> getAllValuesAndProxies() const override;

    // ---- editing (SequenceEditing.hpp) --------------------------------------
    // Appends with the other end kept. An empty or dead element changes
    // nothing; a unique sequence does not take a stored element again.
    void push_back(T const& element);
    // Inserts before `position` (the end appends) and answers the position of
    // the inserted handle; an empty or dead element answers the end, and a
    // unique sequence that holds the element already answers its position.
    iterator insert(const_iterator position, T const& element);
    // Removes the handle at `position`, its other end first, and answers the
    // position that now holds the next handle (or the end).
    iterator erase(const_iterator position);
    // Removes [first, last) in one Operation, each other end first.
    void erase(const_iterator first, const_iterator last);
    // Stores `element` at `position` in place of what it holds, both ends kept.
    virtual void replaceAt(const_iterator position, T const& element);

    // ---- basic operations: this sequence only, no other end ----------------
    // An element of another class than `T` is refused ("CannotAddIncompatibleTypes").
    void basicAdd(ModelElement const& element) override;
    // Removes the first handle of this very element; nothing when absent.
    void basicRemove(ModelElement const& element) override;

    // ---- proxies (SequenceResolution.hpp) -----------------------------------
    void replaceProxy(ModelElement const& resolved, unsigned long index) override;
    void resolveAll() override;
    // Proxies whose identity names another model stay.
    void resolveLocal() override;
    bool basicContainsProxyTo(ModelElement const& target) override;

private:
    friend class internal::SequenceIterator<T, false>;
    friend class internal::SequenceIterator<T, true>;

    // Reads resolve stored proxies in place, also through a const sequence,
    // as the framework's reads do; the sequence itself is never a const object.
    ChunkedVector<T>& storage() const noexcept { return const_cast<ChunkedVector<T>&>(this->elements); }

    // The position of the first handle of this very element, or size().
    std::size_t findStored(ModelElement const& element) const noexcept;
    // The position of the first proxy from `from` on, or size().
    std::size_t nextProxy(std::size_t from) const noexcept;
    // Algorithms of resolving one position; see SequenceResolution.hpp.
    void resolveIndex(std::size_t index) const;
    bool acceptsInPlaceOfProxy(ModelElement const& resolved) const;
    // The handle at `index` after resolving it; std::out_of_range, naming
    // `operation`, past the last handle. Inline up to the test for a proxy,
    // as every read through a position comes here.
    T const& resolvedAt(std::size_t index, char const* operation) const
    {
        if (index < size()) [[likely]] {
            T const& stored = this->elements[index];
            if (!stored.isNull() && !stored->isProxy()) [[likely]] {
                return stored;
            }
        }
        return resolvedAtSlowly(index, operation);
    }
    T const& resolvedAtSlowly(std::size_t index, char const* operation) const;
    // The checks of SequenceIterator::set, then replaceAt.
    void setAt(const_iterator position, T const& element);
    // The index of a position of this sequence: `stored` asks for one that
    // holds a handle, otherwise the end is allowed too.
    std::size_t indexOf(const_iterator position, bool stored, char const* operation) const;

    bool m_isUnique;
};

} // namespace qd::zero

#include "collections/sequence/GenericSequence.hpp"
#include "collections/sequence/SequenceEditing.hpp"
#include "collections/sequence/SequenceReading.hpp"
#include "collections/sequence/SequenceResolution.hpp"
