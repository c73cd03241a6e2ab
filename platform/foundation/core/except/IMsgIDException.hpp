#pragma once
// An exception that carries a catalogued message: a catalog, a key in it and
// the message's arguments. This stand-in has no catalogs of its own, so the
// error identifier and the text are formed from those parts alone:
//   error identifier  "catalog:key"            qd0:messages:CannotModifyProxy
//   message text      "catalog:key(arg, ...)"  qd0:messages:CannotAddIncompatibleTypes(vel.Actor, vel.Variable)
// (a message without arguments reads as its error identifier).

#include "foundation/core/except/IUserException.hpp"
#include "foundation/core/except/MessageDescription.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace foundation::core::except {

// Any message record that names where it is catalogued.
template <class Message>
concept CataloguedMessage = requires(Message const& message) {
    { message.catalog } -> std::convertible_to<std::string_view>;
    { message.key } -> std::convertible_to<std::string_view>;
};

class IMsgIDException : public IUserException {
public:
    ~IMsgIDException() noexcept override;

    // The error identifier of a message. Throws std::invalid_argument when the
    // catalog or the key is empty, since such a message could never be looked up.
    static std::string get_error_id(std::string_view catalog, std::string_view key);

    template <CataloguedMessage Message>
    static std::string get_error_id(Message const& message)
    {
        return get_error_id(std::string_view(message.catalog), std::string_view(message.key));
    }

    // The UTF-16 text of a described message, in the form given above; throws
    // std::invalid_argument like `get_error_id`.
    static std::u16string format_message_text(MessageDescription const& description);

    // The error identifier fixed when the exception was raised.
    virtual std::string GetID() const = 0;

    // The text of the carried message.
    virtual std::u16string GetUnicodeMessageTxt() const;

    // A message exception's text is its message's text.
    std::u16string ToUstringImpl() const override;

protected:
    IMsgIDException() = default;
    IMsgIDException(IMsgIDException const&) = default;
    IMsgIDException& operator=(IMsgIDException const&) = default;

    // The carried message in neutral terms; supplied by the class that holds it.
    virtual MessageDescription describeMessage() const = 0;
};

} // namespace foundation::core::except
