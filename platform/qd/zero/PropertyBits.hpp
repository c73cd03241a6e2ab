#pragma once
// The set of a change record's property indices that changed: a bit per
// property index, held inline for the properties of any ordinary class, so
// that a record and its bits are one block.

#include <boost/container/small_vector.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace qd::zero {

class PropertyBits {
public:
    PropertyBits() = default;
    explicit PropertyBits(std::size_t count) { resize(count); }

    std::size_t size() const noexcept { return m_count; }
    // Grows (new bits clear) or shrinks to `count` bits.
    void resize(std::size_t count)
    {
        m_words.resize((count + wordBits - 1) / wordBits, 0);
        if (count < m_count && count % wordBits != 0) {
            m_words.back() &= (std::uint64_t{1} << (count % wordBits)) - 1;
        }
        m_count = count;
    }

    // Each of these takes an index below size().
    bool test(std::size_t index) const noexcept { return (m_words[index / wordBits] >> (index % wordBits)) & 1u; }
    void set(std::size_t index) noexcept { m_words[index / wordBits] |= std::uint64_t{1} << (index % wordBits); }
    void reset(std::size_t index) noexcept { m_words[index / wordBits] &= ~(std::uint64_t{1} << (index % wordBits)); }

    // Clears every bit; the room stays.
    void reset() noexcept
    {
        for (std::uint64_t& word : m_words) {
            word = 0;
        }
    }
    bool any() const noexcept
    {
        for (std::uint64_t const word : m_words) {
            if (word != 0) {
                return true;
            }
        }
        return false;
    }
    bool none() const noexcept { return !any(); }
    std::size_t count() const noexcept
    {
        std::size_t set = 0;
        for (std::uint64_t const word : m_words) {
            set += static_cast<std::size_t>(std::popcount(word));
        }
        return set;
    }

private:
    static constexpr std::size_t wordBits = 64;

    boost::container::small_vector<std::uint64_t, 2> m_words;
    std::size_t m_count = 0;
};

} // namespace qd::zero
