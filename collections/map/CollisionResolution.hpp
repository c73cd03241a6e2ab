#pragma once
// What a keyed insert does when the offered element's key is held by another element.

#include <cstdint>

namespace qd::zero {

enum class CollisionResolution : std::int32_t {
    REJECT = 0,           // raise "UniquenessConstraint"; the map is unchanged
    KEEP_EXISTING = 1,    // leave the map unchanged, no error
    REPLACE_EXISTING = 2, // the present element leaves and the offered one takes its key
};

// Whether `resolution` is one of the three rules (anything else has no meaning).
constexpr bool isKnownResolution(CollisionResolution resolution) noexcept
{
    return resolution == CollisionResolution::REJECT || resolution == CollisionResolution::KEEP_EXISTING
        || resolution == CollisionResolution::REPLACE_EXISTING;
}

} // namespace qd::zero
