#pragma once
// The arithmetic of a position kept as an index into a sequence, shared by
// the framework's sequence iterators: stepping, offsets, distances and order.
// `Derived` (CRTP) adds the sequence it points into and the reads.
//
// An offset past either end wraps to a huge index, which every read and
// every operation of the sequences refuses as out of range.

#include <compare>
#include <cstddef>
#include <iterator>

namespace qd::zero::internal {

// `V` is the type of the values read through the position; they are read-only.
template <class Derived, class V>
class IndexedPosition {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = V;
    using difference_type = std::ptrdiff_t;
    using reference = V const&;
    using pointer = V const*;

    std::size_t index() const noexcept { return m_index; }

    Derived& operator++() noexcept
    {
        ++m_index;
        return self();
    }
    Derived operator++(int) noexcept
    {
        Derived before = self();
        ++m_index;
        return before;
    }
    Derived& operator--() noexcept
    {
        --m_index;
        return self();
    }
    Derived operator--(int) noexcept
    {
        Derived before = self();
        --m_index;
        return before;
    }
    Derived& operator+=(difference_type offset) noexcept
    {
        m_index += static_cast<std::size_t>(offset);
        return self();
    }
    Derived& operator-=(difference_type offset) noexcept
    {
        m_index -= static_cast<std::size_t>(offset);
        return self();
    }
    friend Derived operator+(Derived position, difference_type offset) noexcept { return position += offset; }
    friend Derived operator+(difference_type offset, Derived position) noexcept { return position += offset; }
    friend Derived operator-(Derived position, difference_type offset) noexcept { return position -= offset; }
    friend difference_type operator-(Derived const& a, Derived const& b) noexcept
    {
        return static_cast<difference_type>(a.m_index - b.m_index);
    }
    friend std::strong_ordering operator<=>(Derived const& a, Derived const& b) noexcept
    {
        return a.m_index <=> b.m_index;
    }

protected:
    IndexedPosition() noexcept = default;
    explicit IndexedPosition(std::size_t index) noexcept : m_index(index) {}

private:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }

    std::size_t m_index = 0;
};

} // namespace qd::zero::internal
