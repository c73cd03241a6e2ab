#pragma once
// How the host reads a property as an array: a "double scalar" or "logical
// scalar" word becomes a scalar array, an "int32 scalar" word an int32
// scalar, any other word is the getter's array, copied. The word goes back
// to the property (`releaseValue`) in every case, also when copying fails.

#include "obel/OBXPropInfo.hpp"

#include <string>

struct yxArray_tag;

namespace obel {

// Whether values of the type cross as raw words rather than arrays.
bool isScalarTypeName(std::string const& type);
// The scalar array a raw word of such a type stands for.
yxArray_tag* arrayOfScalarWord(std::string const& type, OBXValue word);

// A new array owned by the caller.
yxArray_tag* readPropertyAsArray(OBXPropInfo& property, OBXInterface* self);

} // namespace obel
