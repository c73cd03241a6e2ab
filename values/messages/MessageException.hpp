#pragma once
// The exception that carries one message of class `Msg`: a foundation
// message-identifier exception and a std::exception. It is raised through
// qd::zero::reportException (ReportException.hpp) or yxErrMsgId (YxErrMsgId.hpp).
//
// No throw location is ever recorded: the Boost.Exception part keeps its
// defaults (no error information, throw line -1). Copies share the Boost
// error-information holder and deep-copy the message and error identifier.

#include "foundation/core/except/Exception.hpp"
#include "foundation/core/except/IMsgIDException.hpp"
#include "values/messages/BaseMsgID.hpp"
#include "values/messages/DescribeMessage.hpp"

#include <concepts>
#include <exception>
#include <string>

namespace foundation::core::except {

template <class Msg>
    requires std::derived_from<Msg, resource_core::BaseMsgID>
class Exception<Msg, std::exception, void> : public IMsgIDException, public std::exception {
public:
    // Fixes the error identifier now, so that it travels with every copy.
    explicit Exception(Msg const& raised) : message(raised), errorId(get_error_id(raised)) {}
    Exception(Exception const&) = default;
    ~Exception() noexcept override = default;

    // Owning pointer to a heap copy.
    Exception const* clone() const override { return new Exception(*this); }
    [[noreturn]] void rethrow() const override { throw *this; }

    // Serves both bases: the same text whichever way the exception is caught.
    char const* what() const noexcept override { return IException::what(); }

    std::string GetID() const override { return errorId; }
    virtual resource_core::BaseMsgID const& GetBaseMsgIDObj() const { return message; }

    Msg message;
    std::string errorId;

protected:
    MessageDescription describeMessage() const override { return resource_core::describe(message); }
};

} // namespace foundation::core::except
