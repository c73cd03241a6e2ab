#pragma once
// The host conversion from "any" into an enumeration class: a char array, a
// "string" object or a cell of n texts becomes a new 1 x n object array of
// the class, one member per text, each found by its literal's name. A text
// naming no literal raises "InvalidEnumerationLiteral" (with the text and the
// class); input that is no text raises "CannotCastIncompatibleTypes".

#include "obel/InternedName.hpp"
#include "obel/OBXTypeConversion.hpp"
#include "qd/zero/meta/Handles.hpp"

namespace obel {
class OBXClass;
}

namespace qd::zero::wq {

class FromAnyAsStringTypeConverter final : public obel::OBXTypeConversion {
public:
    // The class is kept by its data type, so the conversion outlives a redefinition of the class.
    FromAnyAsStringTypeConverter(obel::OBXClass* enumClass, meta::Enum const& enumeration);
    yxArray_tag* convert(yxArray_tag const* input) override;

private:
    obel::InternedName m_className;
    meta::Enum m_enumeration;
};

} // namespace qd::zero::wq
