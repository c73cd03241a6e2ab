#pragma once

#include "qd/zero/meta/Handles.hpp"

#include <string_view>

namespace qd::zero::meta {

// Shared handles of the registry's primitive types.
//
// The handles are filled exactly once, when the registry is built, so a
// reader that goes through the accessors never races a writer. Reading the
// fields directly is only safe once an accessor (or the registry) has run.
struct StandardTypes {
    static Type stringMeta;
    static Type realMeta;
    static Type booleanMeta;
    static Type integerMeta;

    static Type const& string();
    static Type const& real();
    static Type const& boolean();
    static Type const& integer();
};

namespace internal {
// The primitive type registered under `name` ("String", "Real", "Boolean", "Integer").
Type getPrimitiveTypeFromMetaRegistry(std::string_view name);
} // namespace internal

} // namespace qd::zero::meta
