#pragma once
// Creating, reading and destroying host arrays. Every array created here is
// owned by its creator until it is destroyed with `yxDestroyArray` or handed
// to the host as a result; the stand-in counts live arrays
// (yx/testing/ArrayCount.hpp). Values stored into structs and cells pass to
// their container.

#include "yx/Array.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An m x n numeric (or logical) matrix, zero-filled. Only real matrices exist here.
yxArray_tag* yxCreateNumericMatrix(std::size_t m, std::size_t n, yx::ClassId classId, yx::Complexity complexity);
namespace yx {
// How the host turns a number into a 32-bit integer: rounded to the nearest,
// halves away from zero, saturated at the ends; NaN gives 0.
std::int32_t toInt32(double value) noexcept;
} // namespace yx

// A 1 x 1 numeric matrix holding `value` converted to the class.
yxArray_tag* yxCreateNumericScalar(yx::ClassId classId, double value);

// Char arrays (1 x length). The narrow form reads UTF-8; the UTF-16 forms
// stop at the first zero unit, or keep exactly `length` units.
yxArray_tag* yxCreateString(char const* text);
yxArray_tag* yxCreateString_UTF16(char16_t const* text);
yxArray_tag* yxCreateString_UTF16(char16_t const* text, std::size_t length);

// A 1 x n array of "string" objects.
yxArray_tag* yxCreateStringObject(std::vector<std::u16string> const& texts);

// A 1 x n struct array with the given fields, all unset.
yxArray_tag* yxCreateStructArray(std::size_t n, std::vector<std::string> const& fieldNames);
// Stores `value` (which passes to the struct) in a field of one element,
// destroying what was there; refuses an unknown field or index.
void yxSetField(yxArray_tag* structArray, std::size_t index, char const* fieldName, yxArray_tag* value);
// The field's value, or null when the field is unknown, unset or the index is past the end.
yxArray_tag const* yxGetField(yxArray_tag const* structArray, std::size_t index, char const* fieldName);
std::size_t yxGetNumberOfFields(yxArray_tag const* structArray);
char const* yxGetFieldNameByNumber(yxArray_tag const* structArray, std::size_t number);

// A 1 x n cell array, all cells unset.
yxArray_tag* yxCreateCellArray(std::size_t n);
void yxSetCell(yxArray_tag* cellArray, std::size_t index, yxArray_tag* value);
yxArray_tag const* yxGetCell(yxArray_tag const* cellArray, std::size_t index);

// A deep copy; object arrays share their host objects.
yxArray_tag* yxDuplicateArray(yxArray_tag const* array);

// Destroys the array with everything it holds; null is ignored.
void yxDestroyArray(yxArray_tag* array);

yx::ClassId yxGetClassID(yxArray_tag const* array);
std::size_t yxGetNumberOfElements(yxArray_tag const* array);
bool yxIsEmpty(yxArray_tag const* array);
// The class name of an array: "double", "int32", "logical", "char", "cell",
// "struct", "string", or an object's host class.
std::string yxGetClassName(yxArray_tag const* array);
// Exactly of that class.
bool yxIsClass(yxArray_tag const* array, char const* className);
// Of that class or, for objects, of a class that derives from it.
bool yxIsA(yxArray_tag const* array, char const* className);

// The elements of a numeric or logical array.
void* yxGetData(yxArray_tag* array);
void const* yxGetData(yxArray_tag const* array);
// Element `index` of a numeric or logical array as a double; 0 past the end.
double yxGetScalarAt(yxArray_tag const* array, std::size_t index);
// The whole text of a char array, or of one element of a string array.
std::u16string yxGetString_UTF16(yxArray_tag const* array, std::size_t index = 0);
