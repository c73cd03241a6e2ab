#pragma once
// Failures the framework itself raises with a catalogued message. The message
// classes belong to the library built on top, which the framework cannot
// include; this exception carries the same catalog and key, so callers tell
// the two apart by neither error identifier nor text.

#include "foundation/core/except/IMsgIDException.hpp"

#include <exception>
#include <string>

namespace qd::zero {

class FrameworkMessageException : public foundation::core::except::IMsgIDException, public std::exception {
public:
    // The catalog of every framework message.
    static constexpr char const* catalog = "qd0:messages";

    explicit FrameworkMessageException(std::string key);
    FrameworkMessageException(FrameworkMessageException const&) = default;
    ~FrameworkMessageException() noexcept override;

    FrameworkMessageException const* clone() const override;
    [[noreturn]] void rethrow() const override;

    // The same text whichever base the exception is caught by.
    char const* what() const noexcept override;
    std::string GetID() const override;

    std::string const& key() const noexcept { return m_key; }

protected:
    foundation::core::except::MessageDescription describeMessage() const override;

private:
    std::string m_key;
};

// Raises a message of the framework's catalog with the exception type of the
// library built on top, so that a caller sees one C++ type per message
// whichever side detected the failure. It must throw for the keys it knows
// and return for the others.
using FrameworkMessageRaiser = void (*)(char const* key);

// Installs `raiser` (null: none) and answers the one installed before. A
// library installs its raiser while it loads and puts the previous one back
// while it unloads, since its code goes with it.
FrameworkMessageRaiser setFrameworkMessageRaiser(FrameworkMessageRaiser raiser) noexcept;

// Throws the framework message `key` of catalog "qd0:messages", which has no
// arguments: through the installed raiser, else (no library loaded, or a key
// the raiser does not know) as a FrameworkMessageException.
[[noreturn]] void raiseFrameworkMessage(char const* key);

} // namespace qd::zero
