#pragma once
// The check every collection family's tests share for a refused element class.

#include "values/messages/MessageException.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <variant>

namespace vel::test {

// Runs `action` and expects "CannotAddIncompatibleTypes" naming the offered
// class, then the expected one (qualified names).
template <class Action>
void expectIncompatible(std::u16string const& offered, std::u16string const& expected, Action&& action)
{
    using Raised = foundation::core::except::Exception<qd0::messages::CannotAddIncompatibleTypes, std::exception, void>;
    try {
        action();
        ADD_FAILURE() << "nothing was raised; expected CannotAddIncompatibleTypes";
    } catch (Raised const& raised) {
        ASSERT_EQ(raised.message.arguments.size(), 2u);
        EXPECT_EQ(std::get<std::u16string>(raised.message.arguments[0]), offered);
        EXPECT_EQ(std::get<std::u16string>(raised.message.arguments[1]), expected);
    }
}

} // namespace vel::test
