#pragma once
// The dotted names under which the meta registry knows the enumerations.
// checkCompatible looks an enumeration's type up by this name on every call.

#include "model/Enumerations.hpp"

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

template <>
struct EnumTypeName<vel::ActorGeneratorType> {
    static constexpr std::string_view value = "vel.ActorGeneratorType";
};

template <>
struct EnumTypeName<vel::BehaviorModelType> {
    static constexpr std::string_view value = "vel.BehaviorModelType";
};

template <>
struct EnumTypeName<vel::CoSimulationOption> {
    static constexpr std::string_view value = "vel.CoSimulationOption";
};

template <>
struct EnumTypeName<vel::SimulationMode> {
    static constexpr std::string_view value = "vel.SimulationMode";
};

} // namespace qd::zero::payload
