#pragma once
// The ordered collection of Integer or enumeration values behind a list
// property (Variable's `dimensions` is one), and behind any ordered property
// of an enumeration type that the framework asks a collection for.
//
//     PrimitiveSequence<int> dimensions(ModelElement::CollectionPrivateTag(), owner, property);
//     dimensions.push_back(3);                 // one Operation
//     dimensions.insert(dimensions.begin(), 1);
//     dimensions.erase(dimensions.begin());
//
// A sequence over a property marked unique never stores a value twice: an
// edit that would do so changes nothing and opens no Operation. Otherwise
// duplicates stay in the order given. Every position handed in, as an
// iterator or as an index, is checked against the size before anything
// changes (std::out_of_range).
//
// The values sit in a ChunkedVector, so that the copy change storage takes
// before the first edit in a transaction level shares them, and an edit
// after it copies only the chunks it changes (one for a replacement or an
// append), not the list.
//
// Type-erased access goes through the nested adaptor SequenceInterface
// (PrimitiveSequenceInterface.hpp), installed by the constructor.

#include "values/chunked/ChunkedVector.hpp"
#include "values/primitive/PrimitiveCollection.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/collections/SequenceIteratorPrimitive.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace qd::zero {

template <class T>
class PrimitiveSequence : public PrimitiveCollection<T, ChunkedVector<T>> {
    using Base = PrimitiveCollection<T, ChunkedVector<T>>;

public:
    class SequenceInterface;
    using iterator = internal::SequenceIteratorPrimitive<T, false>;
    using const_iterator = internal::SequenceIteratorPrimitive<T, true>;

    // `owner` is raw (it outlives the sequence) and null for a change-storage
    // copy; without a property the sequence is not unique.
    PrimitiveSequence(ModelElement::CollectionPrivateTag, ModelElementImpl* owner, meta::PropertyImpl* property);
    ~PrimitiveSequence() override;

    bool isUnique() const noexcept { return m_isUnique; }

    iterator begin() noexcept { return iterator(this, 0); }
    iterator end() noexcept { return iterator(this, this->values.size()); }
    const_iterator begin() const noexcept { return const_iterator(this, 0); }
    const_iterator end() const noexcept { return const_iterator(this, this->values.size()); }

    // The value at `index`; std::out_of_range past the last one.
    T const& valueAt(std::size_t index) const;

    void push_back(T const& value);
    // Inserts before `position` (the end appends) and answers the new
    // element's position; a unique sequence that holds the value already
    // answers the position of the stored one.
    iterator insert(const_iterator position, T const& value);
    // Removes the value at `position` and answers the same position, which
    // now holds the following value (or is the end).
    iterator erase(const_iterator position);
    // The value at `index` becomes `value`; a unique sequence refuses, by
    // doing nothing, a value stored elsewhere.
    void replaceAt(std::size_t index, T const& value);
    // The position of the first element equal to `value`, or the size.
    std::size_t find(T const& value) const noexcept;

    // What copyContents does, for a caller that holds the exact type.
    void copyValues(PrimitiveCollection<T, ChunkedVector<T>> const& other) { this->replaceValues(other.getValues()); }

    std::vector<Value> getAllValues() const override { return Base::getAllValues(); }
    void genericAdd(Value const& value) override { push_back(Base::Element::fromValue(value)); }
    // Only the first equal element goes; none present, nothing opens.
    void genericRemove(Value const& value) override;
    GenericPrimitiveInterface* getGenericInterface() const override;
    int getKind() const override { return AbstractPrimitiveCollection::SequenceKind; }

private:
    friend class SequenceInterface;

    std::unique_ptr<SequenceInterface> m_genericInterface;
    bool m_isUnique;
};

} // namespace qd::zero

#include "values/primitive/PrimitiveSequenceEditing.hpp"
#include "values/primitive/PrimitiveSequenceInterface.hpp"
