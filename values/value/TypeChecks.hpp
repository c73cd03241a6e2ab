#pragma once
// The type tests behind checkCompatible, and its failure.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <cstdint>
#include <string_view>

namespace qd::zero::payload {

// `actual` is the very type object `expected`; an empty type never matches,
// not even another empty one.
bool isSameType(meta::Type const& actual, meta::Type const& expected) noexcept;

// `actual` is the type the meta registry gives for `dottedName` now.
bool isRegisteredType(meta::Type const& actual, std::string_view dottedName);

// What one thread last learnt of the type registered under a name: the
// registry's names version at the time and the type object, compared and
// never counted (the registry holds it while that version stands).
struct RegisteredTypeCache {
    std::uint64_t version = 0;
    meta::TypeImpl const* type = nullptr;
};

// As above, asking the registry only when `cache` holds no type or the
// registry has registered a name since.
bool isRegisteredType(meta::Type const& actual, std::string_view dottedName, RegisteredTypeCache& cache);

bool isEnumType(meta::Type const& type) noexcept;

// `type` is a class that is `required` or derives from it.
bool conformsToClass(meta::Type const& type, meta::Class const& required) noexcept;

// Raises "CannotCastIncompatibleTypes" with the qualified name of the Value's
// type, or with empty text for a Value that has no type.
[[noreturn]] void reportIncompatible(Value const& value);

} // namespace qd::zero::payload
