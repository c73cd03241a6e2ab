#pragma once

#include <cstdint>

namespace qd::zero {

// The shape of a value or of a property.
enum class ValueFlags : std::int32_t {
    Empty = 0,    // no payload
    Single = 1,   // exactly one value
    Sequence = 2, // an ordered list
    Set = 3,      // an unordered set
    Map = 6,      // a keyed map; only the shape of a property, never of a value
};

} // namespace qd::zero
