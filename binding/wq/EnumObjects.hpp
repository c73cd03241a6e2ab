#pragma once
// Enumeration values as the host holds them: objects of the enumeration's
// class, each the face of one 32-bit integer of the class's underlying int32
// array.

#include "obel/InternedName.hpp"

#include <cstdint>
#include <vector>

struct yxArray_tag;

namespace qd::zero::wq {

// A class-system object array of exactly that class.
bool isObjectOfClass(yxArray_tag const* array, obel::InternedName className);

// The values behind an object array of that class, in array order. Any other
// array (a number, a logical, text, an object of another class) gives none
// and `false`.
bool readEnumValues(yxArray_tag const* array, obel::InternedName className, std::vector<std::int32_t>& values);

// The first value behind an object of that class; 0 for an empty array and
// for anything that is no such object.
std::int32_t firstEnumValueOr0(yxArray_tag const* array, obel::InternedName className);

// The same, but an empty array and anything that is no such object are
// refused with "CannotCastIncompatibleTypes" naming the class.
std::int32_t firstEnumValue(yxArray_tag const* array, obel::InternedName className);

// A new 1 x n object array of the class holding `values`, or an empty array
// of the class when there are none. The working matrix is destroyed on
// every path; values of a class the host does not know are refused
// (MissingHostClass).
yxArray_tag* makeEnumObjects(obel::InternedName className, std::vector<std::int32_t> const& values);

} // namespace qd::zero::wq
