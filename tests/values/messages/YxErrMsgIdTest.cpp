/*
 * Follows yxErrMsgId through its two ways out. The legacy path is called once; if it returns, the
 * message is thrown as its own exception, and if it throws its host error, that error passes
 * through unchanged. In neither case does control come back to the raiser. The hook's settings and
 * records are shared between tests, so the fixture resets them before and after each one.
 */
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/YxErrMsgId.hpp"

#include "matrix/HostError.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"

#include <gtest/gtest.h>

#include <exception>

namespace {

using InvalidHandle = component_Ostrel::catalog_class::key_InvalidHandle;
using RaisedInvalidHandle = foundation::core::except::Exception<InvalidHandle, std::exception, void>;

class LegacyRaise : public ::testing::Test {
protected:
    void SetUp() override { matrix::testing::resetLegacyErrorHook(); }
    void TearDown() override { matrix::testing::resetLegacyErrorHook(); }

    // A raiser as the binding writes one: whatever follows the call must never run.
    void raiseInvalidHandle()
    {
        yxErrMsgId(InvalidHandle());
        continuedAfterRaise = true;
    }

    // Becomes true only if yxErrMsgId returns to its caller.
    bool continuedAfterRaise = false;
};

TEST_F(LegacyRaise, ThrowsTheMessageWhenTheLegacyPathReturns)
{
    matrix::testing::setLegacyErrorReturns(true);
    try {
        raiseInvalidHandle();
        ADD_FAILURE() << "returned";
    } catch (RaisedInvalidHandle const& e) {
        EXPECT_EQ(e.GetBaseMsgIDObj(), InvalidHandle());
        EXPECT_EQ(e.GetID(), "Ostrel:class:InvalidHandle");
    }
    EXPECT_FALSE(continuedAfterRaise);
    // The message's own exception comes in addition to the legacy call, not in place of it.
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 1u);
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"Ostrel:class:InvalidHandle");
}

TEST_F(LegacyRaise, LetsTheHostErrorPassWithCatalogKeyAndArguments)
{
    // The returning mode is not switched on here, so after the fixture's reset the legacy path
    // throws.
    try {
        raiseInvalidHandle();
        ADD_FAILURE() << "returned";
    } catch (matrix::HostError const& e) {
        EXPECT_EQ(e.catalog(), "Ostrel:class");
        EXPECT_EQ(e.key(), "InvalidHandle");
        EXPECT_TRUE(e.arguments().empty());
        EXPECT_STREQ(e.what(), "Ostrel:class:InvalidHandle");
    } catch (RaisedInvalidHandle const&) {
        ADD_FAILURE() << "the message was thrown although the legacy path left by its own exception";
    }
    EXPECT_FALSE(continuedAfterRaise);
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 1u);
}

} // namespace
