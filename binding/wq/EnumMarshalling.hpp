#pragma once
// What the enumeration value marshalers share beyond their enumeration:
// telling text from other input, turning text into members through the
// host's conversion from "any", and refusing input with the class's name.

#include "obel/InternedName.hpp"

#include <memory>

struct yxArray_tag;

namespace qd::zero::wq {

struct DestroyHostArray {
    void operator()(yxArray_tag* array) const noexcept;
};
using OwnedHostArray = std::unique_ptr<yxArray_tag, DestroyHostArray>;

// A char array, a "string" object or a cell array.
bool isTextLike(yxArray_tag const* array);

// The members the host's conversion from "any" into the class makes of
// `input`, owned here; null when no such conversion is registered. The
// conversion's own failures (text naming no literal) pass through.
OwnedHostArray convertThroughAny(yxArray_tag const* input, obel::InternedName className);

// Raises "CannotCastIncompatibleTypes" with the host class name.
[[noreturn]] void refuseIncompatible(obel::InternedName className);

} // namespace qd::zero::wq
