#pragma once
// An error the host raises back into its caller: a catalogued message with
// its catalog ("Ostrel:class"), its key and its arguments, as text. Every
// failure of the host stand-in (the legacy error path, the class system, the
// object manager, the factory layer) leaves as one of these, so a test can
// tell which message the host was asked to show.

#include "foundation/core/except/MessageDescription.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace matrix {

class HostError : public std::runtime_error {
public:
    explicit HostError(foundation::core::except::MessageDescription message);

    std::string const& catalog() const noexcept { return m_message.catalog; }
    std::string const& key() const noexcept { return m_message.key; }
    std::vector<std::u16string> const& arguments() const noexcept { return m_message.arguments; }
    // The text the host would show; for a catalogued message "catalog:key(arg, ...)".
    std::u16string const& text() const noexcept { return m_text; }

private:
    foundation::core::except::MessageDescription m_message;
    std::u16string m_text;
};

// The catalog of the host class system's own messages.
inline constexpr char const* hostCatalog = "Ostrel:class";

// Throws a message of the host's catalog.
[[noreturn]] void raiseHostError(char const* key, std::vector<std::u16string> arguments = {});

} // namespace matrix
