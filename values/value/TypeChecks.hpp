#pragma once
// The type tests behind checkCompatible, and its failure.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <string_view>

namespace qd::zero::payload {

// `actual` is the very type object `expected`; an empty type never matches,
// not even another empty one.
bool isSameType(meta::Type const& actual, meta::Type const& expected) noexcept;

// `actual` is the type the meta registry gives for `dottedName` now.
bool isRegisteredType(meta::Type const& actual, std::string_view dottedName);

bool isEnumType(meta::Type const& type) noexcept;

// `type` is a class that is `required` or derives from it.
bool conformsToClass(meta::Type const& type, meta::Class const& required) noexcept;

// Raises "CannotCastIncompatibleTypes" with the qualified name of the Value's
// type, or with empty text for a Value that has no type.
[[noreturn]] void reportIncompatible(Value const& value);

} // namespace qd::zero::payload
