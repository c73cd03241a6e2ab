#pragma once
// Raising a failure of this library:
//
//     qd::zero::reportException(qd0::messages::CannotModifyProxy());
//
// throws foundation::core::except::Exception<Msg, std::exception, void>,
// built straight into the thrown object; should building it fail, that
// failure propagates instead.

#include "values/messages/BaseMsgID.hpp"
#include "values/messages/MessageException.hpp"

#include <concepts>
#include <exception>

namespace qd::zero {

template <class Msg>
    requires std::derived_from<Msg, resource_core::BaseMsgID>
[[noreturn]] void reportException(Msg const& message)
{
    throw foundation::core::except::Exception<Msg, std::exception, void>(message);
}

} // namespace qd::zero
