#include "ValueText.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"

#include <cstdint>
#include <sstream>

namespace kor_example {

namespace meta = qd::zero::meta;

std::string valueText(meta::Property const& property, qd::zero::Value const& value)
{
    if (!value.data) {
        return "(none)";
    }
    meta::Type const type = property->getType();
    std::ostringstream text;
    if (type == meta::StandardTypes::real()) {
        text << *static_cast<double const*>(value.data);
    } else if (type == meta::StandardTypes::boolean()) {
        text << std::boolalpha << *static_cast<bool const*>(value.data);
    } else if (type == meta::StandardTypes::string()) {
        text << '"' << kq::i18n::ustring_to_utf8(*static_cast<std::u16string const*>(value.data)) << '"';
    } else if (auto const* enumeration = dynamic_cast<meta::EnumImpl const*>(type.getImpl())) {
        // The literal value is the low 32 bits of the 8-byte cell.
        auto const literalValue = static_cast<std::int32_t>(*static_cast<unsigned long const*>(value.data));
        meta::EnumLiteral const literal = enumeration->findLiteralByValue(literalValue);
        text << (literal.isNull() ? "value " + std::to_string(literalValue) : kq::i18n::ustring_to_utf8(literal->getName()));
    } else {
        text << "a value of " << kq::i18n::ustring_to_utf8(type->getQualifiedName());
    }
    return text.str();
}

} // namespace kor_example
