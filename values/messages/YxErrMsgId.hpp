#pragma once
// Raising a message of the host's own catalogs through the host's legacy
// error path, for the calls that the host expects to report that way:
//
//     yxErrMsgId(component_Ostrel::catalog_class::key_InvalidHandle());
//
// The legacy path may leave by an exception of its own, which then passes
// through; when it returns, a copy of the reported exception is thrown, so
// the raiser never continues.

#include "matrix/detail/LegacyError.hpp"
#include "values/messages/BaseMsgID.hpp"
#include "values/messages/MessageException.hpp"

#include <concepts>
#include <exception>

template <class Msg>
    requires std::derived_from<Msg, resource_core::BaseMsgID>
[[noreturn]] void yxErrMsgId(Msg const& message)
{
    using Raised = foundation::core::except::Exception<Msg, std::exception, void>;
    Raised const reported(message);
    matrix::detail::do_legacy_yx_error(reported);
    throw Raised(reported);
}
