/*
 * Converts text from a script into a host enumeration array. The input's texts are gathered first,
 * then each is looked up as a literal, and the Int32 values are wrapped under the enumeration's
 * class name. One bad entry fails the whole conversion.
 */
#include "qd/zero/wq/FromAnyAsStringTypeConverter.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qd::zero::wq {
namespace {

// The elements of a Char array are characters, so it counts as one text at any length; a String
// array holds one text per element.
bool isSingleText(yxArray_tag const* array)
{
    return yxGetClassID(array) == yx::Char || (yxGetClassID(array) == yx::String && yxGetNumberOfElements(array) == 1);
}

} // namespace

FromAnyAsStringTypeConverter::FromAnyAsStringTypeConverter(obel::OBXClass* enumClass, meta::Enum const& enumeration)
    : m_className(enumClass == nullptr ? obel::InternedName() : enumClass->getDataType()), m_enumeration(enumeration)
{
}

yxArray_tag* FromAnyAsStringTypeConverter::convert(yxArray_tag const* input)
{
    std::u16string const className = kq::i18n::utf8_to_ustring(m_className.str());
    std::vector<std::u16string> texts;
    if (isSingleText(input)) {
        texts.push_back(yxGetString_UTF16(input));
    } else if (yxGetClassID(input) == yx::String) {
        texts = input->strings;
    } else if (yxGetClassID(input) == yx::Cell) {
        for (std::size_t i = 0; i < yxGetNumberOfElements(input); ++i) {
            if (!isSingleText(yxGetCell(input, i))) {
                raiseFrameworkError("CannotCastIncompatibleTypes", {className});
            }
            texts.push_back(yxGetString_UTF16(yxGetCell(input, i)));
        }
    } else {
        raiseFrameworkError("CannotCastIncompatibleTypes", {className});
    }
    // The result is a row whatever the input's shape, 1 by 0 for no texts. The owner frees it if a
    // lookup below throws.
    yx::UniqueArray values(yxCreateNumericMatrix(1, texts.size(), yx::Int32, yx::Real));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        meta::EnumLiteral const literal = m_enumeration->findLiteral(texts[i]);
        if (!literal) {
            raiseFrameworkError("InvalidEnumerationLiteral", {texts[i], className});
        }
        std::int32_t const value = literal->getValue();
        // The data pointer is untyped, so offsets are in bytes: the third value goes to byte 8.
        std::memcpy(static_cast<unsigned char*>(yxGetData(values.get())) + i * sizeof value, &value, sizeof value);
    }
    return omCreateBuiltinBasedArrayFromUnderlyingArray(m_className, values.get());
}

} // namespace qd::zero::wq
