/*
 * Builds the narrow text behind what() from the UTF-16 text of the derived class, and brings text
 * of either width to UTF-16.
 */
#include "foundation/core/except/IException.hpp"

#include "kq/i18n/UnicodeConversion.hpp"

namespace foundation::core::except {

IException::~IException() noexcept = default;

char const* IException::what() const noexcept
{
    // An empty cache counts as not yet built, so a text that is itself empty is converted again at
    // the next call.
    if (whatText_.empty()) {
        try {
            whatText_ = kq::i18n::ustring_to_utf8(ToUstringImpl());
        } catch (...) {
            // what() must not throw; an unreadable text is better than none.
            return "foundation::core::except::IException";
        }
    }
    return whatText_.c_str();
}

std::u16string IException::convert_str(std::u16string const& text) const
{
    return text;
}

std::u16string IException::convert_str(std::string const& text) const
{
    return kq::i18n::utf8_to_ustring(text);
}

} // namespace foundation::core::except
