#pragma once
// Element identifiers.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qd::zero {

using Uuid = boost::uuids::uuid;

// A fresh random (version 4) identifier.
Uuid generateNewUuid();

// Parses the 8-4-4-4-12 text form; throws std::invalid_argument for anything else.
Uuid parseUuid(std::string_view text);

// A hash of the identifier's two 64-bit halves, mixed so that identifiers
// that differ in a few bits only (fixed ones, made by hand) still spread
// over the buckets; a fraction of the cost of hashing its sixteen bytes one
// by one, which every look-up of an element pays.
struct UuidHash {
    std::size_t operator()(Uuid const& id) const noexcept
    {
        std::uint64_t halves[2];
        static_assert(sizeof(halves) == sizeof(id.data));
        std::memcpy(halves, id.data, sizeof(halves));
        std::uint64_t h = halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
};

} // namespace qd::zero
