#pragma once
// A position in a PrimitiveSequence. It is kept as an index, not as a pointer
// into the storage, so that it never points into freed memory: after the
// sequence changed it still names a position, and reading at a position that
// no longer holds a value raises std::out_of_range instead of reading outside
// the sequence. Values are read through the sequence (`valueAt`); every write
// goes through the sequence's own operations.

#include "qd/zero/collections/IndexedPosition.hpp"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace qd::zero {

template <class T>
class PrimitiveSequence;

namespace internal {

template <class T, bool IsConst>
class SequenceIteratorPrimitive : public IndexedPosition<SequenceIteratorPrimitive<T, IsConst>, T> {
    using Position = IndexedPosition<SequenceIteratorPrimitive<T, IsConst>, T>;

public:
    using Sequence = std::conditional_t<IsConst, PrimitiveSequence<T> const, PrimitiveSequence<T>>;
    using typename Position::difference_type;
    using typename Position::pointer;
    using typename Position::reference;

    SequenceIteratorPrimitive() noexcept = default;
    SequenceIteratorPrimitive(Sequence* sequence, std::size_t index) noexcept : Position(index), m_sequence(sequence)
    {
    }

    // An iterator converts to a const iterator, not the other way round.
    template <bool OtherConst>
        requires(IsConst && !OtherConst)
    SequenceIteratorPrimitive(SequenceIteratorPrimitive<T, OtherConst> const& other) noexcept
        : Position(other.index()), m_sequence(other.sequence())
    {
    }

    Sequence* sequence() const noexcept { return m_sequence; }
    using Position::index;

    reference operator*() const { return m_sequence->valueAt(this->index()); }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type offset) const { return *(*this + offset); }

    // Positions compare by their sequence and index.
    friend bool operator==(SequenceIteratorPrimitive const& a, SequenceIteratorPrimitive const& b) noexcept
    {
        return a.m_sequence == b.m_sequence && a.index() == b.index();
    }

private:
    Sequence* m_sequence = nullptr;
};

} // namespace internal
} // namespace qd::zero
