#pragma once
// Enumerations of the primitive-collection tests, known to the value helpers
// by name like the package's own: Shade, registered by the fixture for each
// test, and Unlisted, which is never registered.

#include "values/value/EnumTypeNames.hpp"

#include <cstdint>
#include <string_view>

namespace kor::test {

// Names and values sort differently, and one value is negative, so that
// orders and sign extension show.
enum class Shade : std::int32_t {
    Umber = -4,
    Amber = 1,
    Teal = 2,
    Cobalt = 7,
};

enum class Unlisted : std::int32_t {
    Only = 1,
};

} // namespace kor::test

namespace qd::zero::payload {

template <>
struct EnumTypeName<kor::test::Shade> {
    static constexpr std::string_view value = "kortest.Shade";
};

template <>
struct EnumTypeName<kor::test::Unlisted> {
    static constexpr std::string_view value = "kortest.Unlisted";
};

} // namespace qd::zero::payload
