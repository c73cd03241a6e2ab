/*
 * Shows one host array as text by switching on its class, calling back into the session only to
 * ask an enumeration member for its literal. A null array, which is what a call without outputs
 * leaves, shows as "(nothing)".
 */
#include "HostValueText.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/OBXClass.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <sstream>

namespace kor_example {

std::string showHostValue(obel::testing::HostSession& session, yxArray_tag* value)
{
    if (value == nullptr) {
        return "(nothing)";
    }
    std::ostringstream text;
    switch (yxGetClassID(value)) {
    case yx::Char:
        // Streamed rather than joined with operator+, on which g++ 12 at -O2 warns falsely (-Wrestrict).
        text << '"' << kq::i18n::ustring_to_utf8(yxGetString_UTF16(value)) << '"';
        return text.str();
    case yx::Logical:
        return yxGetScalarAt(value, 0) != 0 ? "true" : "false";
    case yx::Object: {
        std::string const className = value->className.str();
        // Tested before any method call, since an array without objects has no member to ask for a
        // literal.
        if (yxGetNumberOfElements(value) == 0) {
            return "empty " + className;
        }
        obel::OBXClass* hostClass = session.findClass(className);
        if (hostClass != nullptr && hostClass->findMethod("getLiteral") != nullptr) {
            obel::testing::CallResult literal = session.callOn(value, "getLiteral", {}, 1);
            // Takes ownership of the raw output, so it is released on return; at(0) throws when
            // the call gave none.
            yx::UniqueArray const name(literal.outputs.at(0));
            return className + "." + kq::i18n::ustring_to_utf8(yxGetString_UTF16(name.get()));
        }
        return "a " + className + " object";
    }
    default:
        text << yxGetScalarAt(value, 0);
        return text.str();
    }
}

} // namespace kor_example
