#include "binding/wq/EnumObjects.hpp"

#include "binding/support/HostClass.hpp"
#include "binding/wq/EnumMarshalling.hpp"
#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <cstring>
#include <optional>

namespace qd::zero::wq {

bool isObjectOfClass(yxArray_tag const* array, obel::InternedName className)
{
    return omIsOBEL(array) && yxIsClass(array, className.c_str());
}

bool readEnumValues(yxArray_tag const* array, obel::InternedName className, std::vector<std::int32_t>& values)
{
    values.clear();
    if (!isObjectOfClass(array, className)) {
        return false;
    }
    yxArray_tag const* underlying = omGetUnderlyingArray(array);
    std::size_t const count = omGetNumberOfElementsInUnderlyingArray(array);
    if (count == 0) {
        return true;
    }
    // Only an int32 array is read as int32 data.
    if (underlying == array || yxGetClassID(underlying) != yx::Int32) {
        return false;
    }
    values.resize(count);
    std::memcpy(values.data(), yxGetData(underlying), count * sizeof(std::int32_t));
    return true;
}

namespace {

// The first value behind an object of that class, or none for an empty array
// and for anything that is no such object. A stored 0 is a value like any
// other: only the two public readers decide what having none means.
std::optional<std::int32_t> firstEnumValueIfAny(yxArray_tag const* array, obel::InternedName className)
{
    std::vector<std::int32_t> values;
    if (array == nullptr || !readEnumValues(array, className, values) || values.empty()) {
        return std::nullopt;
    }
    return values.front();
}

} // namespace

std::int32_t firstEnumValueOr0(yxArray_tag const* array, obel::InternedName className)
{
    return firstEnumValueIfAny(array, className).value_or(0);
}

std::int32_t firstEnumValue(yxArray_tag const* array, obel::InternedName className)
{
    std::optional<std::int32_t> const value = firstEnumValueIfAny(array, className);
    if (!value) {
        refuseIncompatible(className);
    }
    return *value;
}

yxArray_tag* makeEnumObjects(obel::InternedName className, std::vector<std::int32_t> const& values)
{
    if (values.empty()) {
        return omCreateOBELEmpty(className);
    }
    obel::OBXClass& hostClass = qd::zero::wq::requireHostClass(className);
    yx::UniqueArray const matrix(yxCreateNumericMatrix(1, values.size(), yx::Int32, yx::Real));
    std::memcpy(yxGetData(matrix.get()), values.data(), values.size() * sizeof(std::int32_t));
    return omCreateBuiltinBasedArrayFromUnderlyingArray(hostClass.getDataType(), matrix.get());
}

} // namespace qd::zero::wq
