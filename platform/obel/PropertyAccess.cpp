/*
 * Turns one property value into a fresh array: the property's type name decides whether the word
 * is read as a number or as the address of an array to copy.
 */
#include "obel/PropertyAccess.hpp"

#include "yx/ArrayInterface.hpp"

#include <bit>
#include <cstdint>

namespace obel {

bool isScalarTypeName(std::string const& type)
{
    return type == "double scalar" || type == "logical scalar" || type == "int32 scalar";
}

yxArray_tag* arrayOfScalarWord(std::string const& type, OBXValue word)
{
    if (type == "double scalar") {
        return yxCreateNumericScalar(yx::Double, std::bit_cast<double>(word));
    }
    if (type == "logical scalar") {
        return yxCreateNumericScalar(yx::Logical, word != 0 ? 1.0 : 0.0);
    }
    // The low 32 bits are the signed value: 0xFFFFFFFF becomes -1, then -1.0.
    return yxCreateNumericScalar(yx::Int32, static_cast<double>(static_cast<std::int32_t>(word)));
}

yxArray_tag* readPropertyAsArray(OBXPropInfo& property, OBXInterface* self)
{
    std::string const type = property.getTypeName();
    OBXValue const word = property.getValue(self);
    // The destructor runs after the return value is built, so the getter's array still exists
    // while it is being duplicated. An exception from the copy also passes through here.
    struct HandBack {
        OBXPropInfo& property;
        OBXValue word;
        ~HandBack() { property.releaseValue(word); }
    } const handBack{property, word};
    if (isScalarTypeName(type)) {
        return arrayOfScalarWord(type, word);
    }
    return yxDuplicateArray(reinterpret_cast<yxArray_tag const*>(static_cast<std::uintptr_t>(word)));
}

} // namespace obel
