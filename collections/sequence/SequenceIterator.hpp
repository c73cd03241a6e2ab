#pragma once
// A position in an ElementSequence. Reading through it resolves a proxy
// stored at the position first (ElementSequence::resolveAt); `set` replaces
// the handle there under the sequence's rules.
//
// The position is kept as an index, not as a pointer into the vector, so an
// iterator never points into freed storage: after the sequence changed it
// still names a position, and a read at a position that no longer holds a
// handle raises std::out_of_range instead of reading outside the vector.
// Handles are handed out const: every write goes through `set`.

#include "qd/zero/collections/IndexedPosition.hpp"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace qd::zero {

template <class T>
class ElementSequence;

namespace internal {

template <class T, bool IsConst>
class SequenceIterator : public IndexedPosition<SequenceIterator<T, IsConst>, T> {
    using Position = IndexedPosition<SequenceIterator<T, IsConst>, T>;

public:
    using Sequence = std::conditional_t<IsConst, ElementSequence<T> const, ElementSequence<T>>;
    using typename Position::difference_type;
    using typename Position::pointer;
    using typename Position::reference;

    SequenceIterator() noexcept = default;
    SequenceIterator(Sequence* sequence, std::size_t index) noexcept : Position(index), m_sequence(sequence) {}

    // An iterator converts to a const iterator, not the other way round.
    template <bool OtherConst>
        requires(IsConst && !OtherConst)
    SequenceIterator(SequenceIterator<T, OtherConst> const& other) noexcept
        : Position(other.index()), m_sequence(other.sequence())
    {
    }

    Sequence* sequence() const noexcept { return m_sequence; }
    using Position::index;

    // The stored handle, after resolving a proxy there.
    reference operator*() const { return m_sequence->resolvedAt(this->index(), "SequenceIterator::operator*"); }
    pointer operator->() const { return &**this; }
    // A counted copy of the stored handle, after resolving a proxy there.
    T value() const { return **this; }
    reference operator[](difference_type offset) const { return *(*this + offset); }

    // Replaces the handle at this position (ElementSequence::replaceAt, after
    // the checks of `set`).
    // A template, so that an explicit instance of a const iterator leaves it out.
    template <bool Const = IsConst>
        requires(!Const)
    void set(T const& element) const
    {
        m_sequence->setAt(*this, element);
    }

    // Positions compare by their sequence and index.
    friend bool operator==(SequenceIterator const& a, SequenceIterator const& b) noexcept
    {
        return a.m_sequence == b.m_sequence && a.index() == b.index();
    }

private:
    Sequence* m_sequence = nullptr;
};

} // namespace internal
} // namespace qd::zero
