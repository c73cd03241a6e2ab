#pragma once
// The hash of a list or set payload. Written out rather than taken from Boost,
// so that stored hashes do not change with the Boost version.

#include <cstdint>
#include <iterator>
#include <type_traits>

namespace qd::zero::payload {

// An element's value sign-extended to 64 bits: the form every integer-like
// payload is hashed in.
template <class V>
    requires std::is_integral_v<V> || std::is_enum_v<V>
constexpr std::uint64_t widen(V value) noexcept
{
    if constexpr (std::is_enum_v<V>) {
        return widen(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_signed_v<V>) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    } else {
        return static_cast<std::uint64_t>(value);
    }
}

// Boost's 64-bit hash_range over the widened elements, in iteration order; 0 when empty.
template <std::input_iterator It>
constexpr std::uint64_t hashRange(It first, It last) noexcept
{
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    std::uint64_t h = 0;
    for (; first != last; ++first) {
        std::uint64_t k = widen(*first) * m;
        k ^= k >> 47;
        k *= m;
        h ^= k;
        h *= m;
        h += 0xe6546b64ULL;
    }
    return h;
}

} // namespace qd::zero::payload
