/*
 * Flattens a message record into its catalog, its key and a list of UTF-16 texts, visiting each
 * argument variant in order.
 */
#include "values/messages/DescribeMessage.hpp"

#include "kq/i18n/UnicodeConversion.hpp"

#include <string>
#include <variant>

namespace resource_core {
namespace {

// std::visit needs a call that fits each alternative of MsgArgument, hence one overload apiece;
// the integer -42 becomes the three-character text "-42".
struct ArgumentText {
    std::u16string operator()(long value) const { return kq::i18n::utf8_to_ustring(std::to_string(value)); }
    std::u16string operator()(std::string const& text) const { return kq::i18n::utf8_to_ustring(text); }
    std::u16string operator()(std::u16string const& text) const { return text; }
};

} // namespace

foundation::core::except::MessageDescription describe(BaseMsgID const& message)
{
    foundation::core::except::MessageDescription description{message.catalog, message.key, {}};
    description.arguments.reserve(message.arguments.size());
    for (MsgArgument const& argument : message.arguments) {
        description.arguments.push_back(std::visit(ArgumentText{}, argument));
    }
    return description;
}

} // namespace resource_core
