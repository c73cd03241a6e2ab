/*
 * Makes, reads, copies and frees host arrays, each a tagged record whose class id decides which of
 * its stores is filled. Creators get a counted array from newArray and then fill the store so that
 * it matches the dimensions. Structs and cells own their children, so a setter takes over the
 * value it stores and yxDestroyArray walks down the whole tree. Host objects are shared between
 * copies through their own reference counts. Storing into a missing field or cell throws, whereas
 * reading one gives null.
 */
#include "yx/ArrayInterface.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "yx/ArrayAllocation.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXInterface.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

// Raised in newArray and lowered in yxDestroyArray, once per array, so a struct holding two values
// counts as three.
std::atomic<std::size_t> liveArrays{0};

using yx::detail::newArray;

// Bytes per element in `numbers`: a 2 x 3 Double matrix takes 2 * 3 * 8 = 48. Classes that keep
// their values in another store are refused.
std::size_t elementSize(yx::ClassId classId)
{
    switch (classId) {
    case yx::Double:
        return sizeof(double);
    case yx::Int32:
        return sizeof(std::int32_t);
    case yx::Logical:
        return sizeof(bool);
    default:
        throw std::invalid_argument("yx: not a numeric class");
    }
}

void requireClass(yxArray_tag const* array, yx::ClassId classId, char const* what)
{
    if (array == nullptr || array->classId != classId) {
        throw std::invalid_argument(std::string("yx: ") + what);
    }
}

// Gives the number of fields when the name is not found, so callers must compare with that before
// using the result as an offset.
std::size_t fieldNumber(yxArray_tag const* structArray, char const* fieldName)
{
    auto const& names = structArray->fieldNames;
    auto const found = std::find(names.begin(), names.end(), fieldName);
    return found == names.end() ? names.size() : static_cast<std::size_t>(found - names.begin());
}

} // namespace

// The result is a bare pointer with empty stores; the caller must fill the store that fits the
// class and see that the array reaches yxDestroyArray.
yxArray_tag* yx::detail::newArray(ClassId classId, std::vector<std::size_t> dims)
{
    auto* array = new yxArray_tag;
    array->classId = classId;
    array->dims = std::move(dims);
    ++liveArrays;
    return array;
}

std::size_t yx::testing::liveArrayCount() noexcept
{
    return liveArrays;
}

std::int32_t yx::toInt32(double value) noexcept
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value)) {
        return 0;
    }
    double const rounded = std::round(value);
    // Both 32-bit limits are exact as doubles, so the comparisons are precise, and they must come
    // before the cast, which is undefined out of range. For example 2.5 gives 3, -2.5 gives -3 and
    // 3e9 gives 2147483647.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

yxArray_tag* yxCreateNumericMatrix(std::size_t m, std::size_t n, yx::ClassId classId, yx::Complexity complexity)
{
    if (complexity != yx::Real) {
        throw std::invalid_argument("yx: complex matrices are not supported");
    }
    // Looked up before newArray, so that an unsupported class throws while there is no array to
    // leak or count.
    std::size_t const size = elementSize(classId);
    yxArray_tag* array = newArray(classId, {m, n});
    array->numbers.assign(m * n * size, 0);
    return array;
}

yxArray_tag* yxCreateNumericScalar(yx::ClassId classId, double value)
{
    yxArray_tag* array = yxCreateNumericMatrix(1, 1, classId, yx::Real);
    switch (classId) {
    case yx::Double:
        // The store is a plain byte vector, so values go in and out by memcpy rather than through
        // a cast pointer.
        std::memcpy(array->numbers.data(), &value, sizeof value);
        break;
    case yx::Int32: {
        std::int32_t const converted = yx::toInt32(value);
        std::memcpy(array->numbers.data(), &converted, sizeof converted);
        break;
    }
    default:
        // Only Logical gets here, since yxCreateNumericMatrix has refused the other classes. NaN
        // differs from zero and therefore becomes 1.
        array->numbers[0] = value != 0.0 ? 1 : 0;
        break;
    }
    return array;
}

yxArray_tag* yxCreateString(char const* text)
{
    // The length comes from the converted text, so the second dimension counts UTF-16 units and
    // not UTF-8 bytes. Null reads as an empty text.
    std::u16string const converted = kq::i18n::utf8_to_ustring(text == nullptr ? "" : text);
    return yxCreateString_UTF16(converted.data(), converted.size());
}

yxArray_tag* yxCreateString_UTF16(char16_t const* text)
{
    return yxCreateString_UTF16(text, text == nullptr ? 0 : std::char_traits<char16_t>::length(text));
}

yxArray_tag* yxCreateString_UTF16(char16_t const* text, std::size_t length)
{
    yxArray_tag* array = newArray(yx::Char, {1, length});
    // A null text is allowed together with length 0, which is how the one-argument form passes it
    // on.
    if (length != 0) {
        array->chars.assign(text, length);
    }
    return array;
}

yxArray_tag* yxCreateStringObject(std::vector<std::u16string> const& texts)
{
    yxArray_tag* array = newArray(yx::String, {1, texts.size()});
    array->strings = texts;
    return array;
}

yxArray_tag* yxCreateStructArray(std::size_t n, std::vector<std::string> const& fieldNames)
{
    yxArray_tag* array = newArray(yx::Struct, {1, n});
    array->fieldNames = fieldNames;
    // One slot for each field of each element: 2 elements with 3 fields give 6 slots, null until
    // set.
    array->children.assign(n * fieldNames.size(), nullptr);
    return array;
}

void yxSetField(yxArray_tag* structArray, std::size_t index, char const* fieldName, yxArray_tag* value)
{
    requireClass(structArray, yx::Struct, "not a struct array");
    std::size_t const number = fieldNumber(structArray, fieldName);
    // The value has already passed to the struct, so this refusal destroys it before throwing and
    // the caller must not free it again.
    if (number == structArray->fieldNames.size() || index >= yxGetNumberOfElements(structArray)) {
        yxDestroyArray(value);
        throw std::out_of_range(std::string("yx: no field ") + fieldName + " at that index");
    }
    // Slots lie element after element. With 3 fields, field 2 of element 1 is at 1 * 3 + 2 = 5.
    yxArray_tag*& slot = structArray->children[index * structArray->fieldNames.size() + number];
    yxDestroyArray(slot);
    slot = value;
}

yxArray_tag const* yxGetField(yxArray_tag const* structArray, std::size_t index, char const* fieldName)
{
    requireClass(structArray, yx::Struct, "not a struct array");
    std::size_t const number = fieldNumber(structArray, fieldName);
    if (number == structArray->fieldNames.size() || index >= yxGetNumberOfElements(structArray)) {
        return nullptr;
    }
    return structArray->children[index * structArray->fieldNames.size() + number];
}

std::size_t yxGetNumberOfFields(yxArray_tag const* structArray)
{
    requireClass(structArray, yx::Struct, "not a struct array");
    return structArray->fieldNames.size();
}

char const* yxGetFieldNameByNumber(yxArray_tag const* structArray, std::size_t number)
{
    requireClass(structArray, yx::Struct, "not a struct array");
    return number < structArray->fieldNames.size() ? structArray->fieldNames[number].c_str() : nullptr;
}

yxArray_tag* yxCreateCellArray(std::size_t n)
{
    yxArray_tag* array = newArray(yx::Cell, {1, n});
    array->children.assign(n, nullptr);
    return array;
}

void yxSetCell(yxArray_tag* cellArray, std::size_t index, yxArray_tag* value)
{
    requireClass(cellArray, yx::Cell, "not a cell array");
    // As in yxSetField, a value refused for its index is destroyed here, because the caller has
    // given it up.
    if (index >= cellArray->children.size()) {
        yxDestroyArray(value);
        throw std::out_of_range("yx: cell index past the end");
    }
    yxDestroyArray(cellArray->children[index]);
    cellArray->children[index] = value;
}

yxArray_tag const* yxGetCell(yxArray_tag const* cellArray, std::size_t index)
{
    requireClass(cellArray, yx::Cell, "not a cell array");
    return index < cellArray->children.size() ? cellArray->children[index] : nullptr;
}

yxArray_tag* yxDuplicateArray(yxArray_tag const* array)
{
    if (array == nullptr) {
        return nullptr;
    }
    yxArray_tag* copy = newArray(array->classId, array->dims);
    copy->numbers = array->numbers;
    copy->chars = array->chars;
    copy->strings = array->strings;
    copy->fieldNames = array->fieldNames;
    copy->className = array->className;
    copy->children.reserve(array->children.size());
    for (yxArray_tag const* child : array->children) {
        // Unset slots stay null in the copy, since duplicating null gives null; this keeps the
        // positions of the others.
        copy->children.push_back(yxDuplicateArray(child));
    }
    for (obel::HostObject* object : array->objects) {
        // Each copy holds its own reference on the shared object, matched by the release in
        // yxDestroyArray.
        obel::HostObject::retain(object);
        copy->objects.push_back(object);
    }
    copy->underlying = yxDuplicateArray(array->underlying);
    return copy;
}

void yxDestroyArray(yxArray_tag* array)
{
    if (array == nullptr) {
        return;
    }
    for (yxArray_tag* child : array->children) {
        yxDestroyArray(child);
    }
    yxDestroyArray(array->underlying);
    // Moved out because the list must outlive the array, which is deleted before the objects are
    // released.
    std::vector<obel::HostObject*> const objects = std::move(array->objects);
    delete array;
    --liveArrays;
    // Released last: giving an object back may run the class description's code.
    for (obel::HostObject* object : objects) {
        obel::HostObject::release(object);
    }
}

yx::ClassId yxGetClassID(yxArray_tag const* array)
{
    return array == nullptr ? yx::Unknown : array->classId;
}

std::size_t yxGetNumberOfElements(yxArray_tag const* array)
{
    if (array == nullptr) {
        return 0;
    }
    // Starting from 1 makes an array without dimensions count one element; any zero dimension, as
    // in 0 x 3, gives 0.
    return std::accumulate(array->dims.begin(), array->dims.end(), std::size_t{1}, std::multiplies<>());
}

bool yxIsEmpty(yxArray_tag const* array)
{
    return yxGetNumberOfElements(array) == 0;
}

std::string yxGetClassName(yxArray_tag const* array)
{
    switch (yxGetClassID(array)) {
    case yx::Cell:
        return "cell";
    case yx::Struct:
        return "struct";
    case yx::Logical:
        return "logical";
    case yx::Char:
        return "char";
    case yx::Double:
        return "double";
    case yx::Int32:
        return "int32";
    case yx::String:
        return "string";
    case yx::Object:
        return array->className.str();
    default:
        return "";
    }
}

bool yxIsClass(yxArray_tag const* array, char const* className)
{
    // Null is excluded first, because its class name is the empty text and would equal an empty
    // `className`.
    return array != nullptr && className != nullptr && yxGetClassName(array) == className;
}

bool yxIsA(yxArray_tag const* array, char const* className)
{
    if (yxIsClass(array, className)) {
        return true;
    }
    // Inheritance is looked up for objects only; for the built-in classes the exact name has to
    // match.
    return yxGetClassID(array) == yx::Object
           && obel::classConformsTo(array->className, obel::internal::makeInterned(className));
}

void* yxGetData(yxArray_tag* array)
{
    return array == nullptr || array->numbers.empty() ? nullptr : array->numbers.data();
}

void const* yxGetData(yxArray_tag const* array)
{
    return array == nullptr || array->numbers.empty() ? nullptr : array->numbers.data();
}

double yxGetScalarAt(yxArray_tag const* array, std::size_t index)
{
    // The empty check also covers arrays whose values are not numbers, such as a char array, which
    // has elements but no bytes here.
    if (array == nullptr || index >= yxGetNumberOfElements(array) || array->numbers.empty()) {
        return 0.0;
    }
    switch (array->classId) {
    case yx::Double: {
        double value = 0;
        // The index counts elements and is scaled to bytes: Double element 2 starts at byte 16.
        std::memcpy(&value, array->numbers.data() + index * sizeof value, sizeof value);
        return value;
    }
    case yx::Int32: {
        std::int32_t value = 0;
        std::memcpy(&value, array->numbers.data() + index * sizeof value, sizeof value);
        return value;
    }
    case yx::Logical:
        return array->numbers[index] != 0 ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

std::u16string yxGetString_UTF16(yxArray_tag const* array, std::size_t index)
{
    if (array != nullptr && array->classId == yx::Char) {
        // A char array is one text as a whole, so `index` is ignored here.
        return array->chars;
    }
    if (array != nullptr && array->classId == yx::String && index < array->strings.size()) {
        return array->strings[index];
    }
    throw std::invalid_argument("yx: not text");
}
