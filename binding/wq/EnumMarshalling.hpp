#pragma once
// What the enumeration value marshalers share beyond their enumeration:
// telling text from other input, turning text into members through the
// host's conversion from "any", and refusing input with the class's name.

#include "obel/InternedName.hpp"
#include "yx/UniqueArray.hpp"

namespace qd::zero::wq {

// A char array, a "string" object or a cell array.
bool isTextLike(yxArray_tag const* array);

// The members the host's conversion from "any" into the class makes of
// `input`, owned here; null when no such conversion is registered. The
// conversion's own failures (text naming no literal) pass through.
yx::UniqueArray convertThroughAny(yxArray_tag const* input, obel::InternedName className);

// Raises "CannotCastIncompatibleTypes" with the host class name.
[[noreturn]] void refuseIncompatible(obel::InternedName className);

} // namespace qd::zero::wq
