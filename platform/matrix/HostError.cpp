#include "matrix/HostError.hpp"

#include "foundation/core/except/IMsgIDException.hpp"
#include "kq/i18n/UnicodeConversion.hpp"

namespace matrix {
namespace {

// A message without catalog (a plain user error handed to the legacy path)
// is shown by its text alone.
std::u16string textOf(foundation::core::except::MessageDescription const& message)
{
    if (message.catalog.empty() || message.key.empty()) {
        return message.arguments.empty() ? std::u16string() : message.arguments.front();
    }
    return foundation::core::except::IMsgIDException::format_message_text(message);
}

} // namespace

HostError::HostError(foundation::core::except::MessageDescription message)
    : std::runtime_error(kq::i18n::ustring_to_utf8(textOf(message))), m_message(std::move(message)),
      m_text(textOf(m_message))
{
}

void raiseHostError(char const* key, std::vector<std::u16string> arguments)
{
    throw HostError({hostCatalog, key, std::move(arguments)});
}

} // namespace matrix
