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

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace qd::zero {

template <class T>
class ElementSequence;

namespace internal {

template <class T, bool IsConst>
class SequenceIterator {
public:
    using Sequence = std::conditional_t<IsConst, ElementSequence<T> const, ElementSequence<T>>;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = T const&;
    using pointer = T const*;

    SequenceIterator() noexcept = default;
    SequenceIterator(Sequence* sequence, std::size_t index) noexcept : m_sequence(sequence), m_index(index) {}

    // An iterator converts to a const iterator, not the other way round.
    template <bool OtherConst>
        requires(IsConst && !OtherConst)
    SequenceIterator(SequenceIterator<T, OtherConst> const& other) noexcept
        : m_sequence(other.sequence()), m_index(other.index())
    {
    }

    Sequence* sequence() const noexcept { return m_sequence; }
    std::size_t index() const noexcept { return m_index; }

    // The stored handle, after resolving a proxy there.
    reference operator*() const { return m_sequence->resolvedAt(m_index, "SequenceIterator::operator*"); }
    pointer operator->() const { return &**this; }
    // A counted copy of the stored handle, after resolving a proxy there.
    T value() const { return **this; }

    // Replaces the handle at this position (ElementSequence::replaceAt, after
    // the checks of `set`).
    // A template, so that an explicit instance of a const iterator leaves it out.
    template <bool Const = IsConst>
        requires(!Const)
    void set(T const& element) const
    {
        m_sequence->setAt(*this, element);
    }

    SequenceIterator& operator++() noexcept
    {
        ++m_index;
        return *this;
    }
    SequenceIterator operator++(int) noexcept
    {
        SequenceIterator before = *this;
        ++m_index;
        return before;
    }
    SequenceIterator& operator--() noexcept
    {
        --m_index;
        return *this;
    }
    SequenceIterator operator--(int) noexcept
    {
        SequenceIterator before = *this;
        --m_index;
        return before;
    }
    // An offset past either end wraps to a huge index, which every read and
    // every operation refuses as out of range.
    SequenceIterator& operator+=(difference_type offset) noexcept
    {
        m_index += static_cast<std::size_t>(offset);
        return *this;
    }
    SequenceIterator& operator-=(difference_type offset) noexcept
    {
        m_index -= static_cast<std::size_t>(offset);
        return *this;
    }
    friend SequenceIterator operator+(SequenceIterator position, difference_type offset) noexcept
    {
        return position += offset;
    }
    friend SequenceIterator operator+(difference_type offset, SequenceIterator position) noexcept
    {
        return position += offset;
    }
    friend SequenceIterator operator-(SequenceIterator position, difference_type offset) noexcept
    {
        return position -= offset;
    }
    friend difference_type operator-(SequenceIterator const& a, SequenceIterator const& b) noexcept
    {
        return static_cast<difference_type>(a.m_index - b.m_index);
    }
    reference operator[](difference_type offset) const { return *(*this + offset); }

    // Positions compare by their sequence and index.
    friend bool operator==(SequenceIterator const& a, SequenceIterator const& b) noexcept
    {
        return a.m_sequence == b.m_sequence && a.m_index == b.m_index;
    }
    friend std::strong_ordering operator<=>(SequenceIterator const& a, SequenceIterator const& b) noexcept
    {
        return a.m_index <=> b.m_index;
    }

private:
    Sequence* m_sequence = nullptr;
    std::size_t m_index = 0;
};

} // namespace internal
} // namespace qd::zero
