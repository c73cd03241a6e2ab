/*
 * Sends exceptions through do_legacy_yx_error and checks the matrix::HostError that comes out. A
 * message exception arrives with catalog, key and arguments taken apart, while a plain user
 * exception arrives as text with an empty catalog. The hook in matrix::testing counts calls, keeps
 * the last text and can make the path return instead of raising; that state outlives a test, so
 * the fixture resets it before and after each one.
 */
#include "matrix/HostError.hpp"
#include "matrix/detail/LegacyError.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"
#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/wq/FrameworkError.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A user exception with a text but no message identifier. clone gives a new object that the caller
// owns.
class TextError : public foundation::core::except::IUserException {
public:
    explicit TextError(std::u16string text) : text_(std::move(text)) {}
    TextError const* clone() const override { return new TextError(*this); }
    void rethrow() const override { throw *this; }
    std::u16string ToUstringImpl() const override { return text_; }

private:
    std::u16string text_;
};

class LegacyErrorPath : public ::testing::Test {
protected:
    void SetUp() override { matrix::testing::resetLegacyErrorHook(); }
    void TearDown() override { matrix::testing::resetLegacyErrorHook(); }

    // Turns the raised HostError into a return value, so a test can look at its parts. If the path
    // returns, the failure is recorded without stopping the test, and an empty error lets the
    // remaining checks run.
    static matrix::HostError raised(foundation::core::except::IUserException const& error)
    {
        try {
            matrix::detail::do_legacy_yx_error(error);
        } catch (matrix::HostError const& e) {
            return e;
        }
        ADD_FAILURE() << "the legacy path returned";
        return matrix::HostError({});
    }
};

TEST_F(LegacyErrorPath, RaisesAMessageWithItsCatalogKeyAndArguments)
{
    matrix::HostError const e = raised(qd::zero::FrameworkMessageException("CannotModifyProxy"));
    EXPECT_EQ(e.catalog(), "qd0:messages");
    EXPECT_EQ(e.key(), "CannotModifyProxy");
    EXPECT_TRUE(e.arguments().empty());
    EXPECT_EQ(e.text(), u"qd0:messages:CannotModifyProxy");
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 1u);
}

TEST_F(LegacyErrorPath, KeepsTheMessagesArgumentsInOrder)
{
    matrix::HostError const e
        = raised(qd::zero::wq::FrameworkError("CannotAddIncompatibleTypes", {u"vel.Actor", u"vel.Variable"}));
    EXPECT_EQ(e.key(), "CannotAddIncompatibleTypes");
    EXPECT_EQ(e.arguments(), (std::vector<std::u16string>{u"vel.Actor", u"vel.Variable"}));
    EXPECT_EQ(e.text(), u"qd0:messages:CannotAddIncompatibleTypes(vel.Actor, vel.Variable)");
}

TEST_F(LegacyErrorPath, RaisesAPlainUserErrorByItsText)
{
    matrix::HostError const e = raised(TextError(u"Gr\u00FC\u00DFe"));
    EXPECT_EQ(e.catalog(), "");
    EXPECT_EQ(e.text(), u"Gr\u00FC\u00DFe");
    // what() gives the same text in UTF-8: U+00FC is C3 BC and U+00DF is C3 9F. The literal is
    // split because a following e would be read as one more hex digit of \x9F.
    EXPECT_STREQ(e.what(), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"Gr\u00FC\u00DFe");
}

TEST_F(LegacyErrorPath, ReturnsWhenToldAndRecordsEachCall)
{
    matrix::testing::setLegacyErrorReturns(true);
    matrix::detail::do_legacy_yx_error(TextError(u"first"));
    matrix::detail::do_legacy_yx_error(TextError(u"Ostrel:class:InvalidHandle"));
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 2u);
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"Ostrel:class:InvalidHandle");
}

TEST_F(LegacyErrorPath, ResetForgetsCallsAndRaisesAgain)
{
    // Sets up both things the reset must undo: the returning mode and, with the next line, a
    // recorded call.
    matrix::testing::setLegacyErrorReturns(true);
    matrix::detail::do_legacy_yx_error(TextError(u"x"));
    matrix::testing::resetLegacyErrorHook();
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 0u);
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"");
    EXPECT_THROW(matrix::detail::do_legacy_yx_error(TextError(u"y")), matrix::HostError);
}

} // namespace
