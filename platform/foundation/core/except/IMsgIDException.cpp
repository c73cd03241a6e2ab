/*
 * Forms the identifier and the text of a catalogued message. ToUstringImpl goes through
 * GetUnicodeMessageTxt to the derived class's describeMessage, and the description it returns is
 * worded by format_message_text on top of get_error_id.
 */
#include "foundation/core/except/IMsgIDException.hpp"

#include "kq/i18n/UnicodeConversion.hpp"

#include <stdexcept>

namespace foundation::core::except {

IMsgIDException::~IMsgIDException() noexcept = default;

std::string IMsgIDException::get_error_id(std::string_view catalog, std::string_view key)
{
    // An empty part throws out of ToUstringImpl as well, whereas IException::what() catches it and
    // answers its fixed text.
    if (catalog.empty()) {
        throw std::invalid_argument("foundation::core::except: message with an empty catalog (key \""
                                    + std::string(key) + "\")");
    }
    if (key.empty()) {
        throw std::invalid_argument("foundation::core::except: message with an empty key in catalog \""
                                    + std::string(catalog) + "\"");
    }
    std::string id;
    id.reserve(catalog.size() + 1 + key.size());
    id.append(catalog).append(1, ':').append(key);
    return id;
}

std::u16string IMsgIDException::format_message_text(MessageDescription const& description)
{
    std::u16string text = kq::i18n::utf8_to_ustring(get_error_id(description.catalog, description.key));
    if (description.arguments.empty()) {
        return text;
    }
    text += u'(';
    // The separator goes before every argument but the first, so arguments a and b give "(a, b)".
    for (std::size_t i = 0; i < description.arguments.size(); ++i) {
        if (i != 0) {
            text += u", ";
        }
        text += description.arguments[i];
    }
    text += u')';
    return text;
}

std::u16string IMsgIDException::GetUnicodeMessageTxt() const
{
    return format_message_text(describeMessage());
}

std::u16string IMsgIDException::ToUstringImpl() const
{
    return GetUnicodeMessageTxt();
}

} // namespace foundation::core::except
