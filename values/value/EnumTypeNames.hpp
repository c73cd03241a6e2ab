#pragma once
// The dotted names under which the meta registry knows the enumerations of a
// package; each package's enumerations header specialises it. checkCompatible
// resolves an enumeration's type by this name once per thread, and again only
// after a name was registered anew (isRegisteredEnumType).

#include <concepts>
#include <string_view>
#include <type_traits>

namespace qd::zero::payload {

// Specialised per enumeration with `static constexpr std::string_view value`.
template <class E>
struct EnumTypeName;

template <class E>
concept RegisteredEnum = std::is_enum_v<E> && requires {
    { EnumTypeName<E>::value } -> std::convertible_to<std::string_view>;
};

} // namespace qd::zero::payload
