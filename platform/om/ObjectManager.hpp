#pragma once
// The host's object manager: object arrays of class-system classes, the
// values behind objects of classes built on a built-in type, and object
// construction through a class's constructor.

#include "obel/InternedName.hpp"
#include "yx/Array.hpp"

#include <cstddef>

namespace obel {
class OBXClient;
class OBXInterface;
} // namespace obel

// Whether the class system runs in its USM mode (set by tests, om/testing/UsmMode.hpp).
bool omGetObelUsingUSM();

// An object array of a class-system class.
bool omIsOBEL(yxArray_tag const* array);

// For an object array of a class built on a built-in type, the values behind
// it; for any other array the array itself.
yxArray_tag const* omGetUnderlyingArray(yxArray_tag const* array);
std::size_t omGetNumberOfElementsInUnderlyingArray(yxArray_tag const* array);

// A new object array of the class (named by its name or its data type, the
// same), one object per element of `matrix`, which is copied: the caller
// keeps and destroys it. The class must exist and be built on a built-in type.
yxArray_tag* omCreateBuiltinBasedArrayFromUnderlyingArray(obel::InternedName className, yxArray_tag const* matrix);

// A new empty (0 x 0) object array of the class.
yxArray_tag* omCreateOBELEmpty(obel::InternedName className);

// A new object of the class, built by the class's constructor: the host puts
// the object in output slot 1 and calls the constructor with the inputs.
yxArray_tag* omConstructObjectWithClient(obel::InternedName className, int inputCount, yxArray_tag** inputs,
                                         obel::OBXClient* client);

// Element `index` as an interface pointer: the host object of an object
// array, a plain value (no object) for any other array; null past the end.
obel::OBXInterface* omGetArrayElement(yxArray_tag const* array, std::size_t index);
