#include "matrix/detail/LegacyError.hpp"
#include "matrix/testing/LegacyErrorHook.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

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
};

TEST_F(LegacyErrorPath, ReturnsByDefaultAndRecordsEachCall)
{
    matrix::detail::do_legacy_yx_error(TextError(u"first"));
    matrix::detail::do_legacy_yx_error(TextError(u"Ostrel:class:InvalidHandle"));
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 2u);
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"Ostrel:class:InvalidHandle");
}

TEST_F(LegacyErrorPath, ThrowsWithTheReportedTextWhenTold)
{
    matrix::testing::setLegacyErrorThrows(true);
    try {
        matrix::detail::do_legacy_yx_error(TextError(u"Gr\u00FC\u00DFe"));
        ADD_FAILURE() << "the legacy path returned";
    } catch (matrix::testing::LegacyErrorRaised const& e) {
        EXPECT_STREQ(e.what(), "Gr\xC3\xBC\xC3\x9F" "e");
    }
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 1u);
}

TEST_F(LegacyErrorPath, ResetForgetsCallsAndReturnsAgain)
{
    matrix::testing::setLegacyErrorThrows(true);
    EXPECT_THROW(matrix::detail::do_legacy_yx_error(TextError(u"x")), matrix::testing::LegacyErrorRaised);
    matrix::testing::resetLegacyErrorHook();
    EXPECT_EQ(matrix::testing::legacyErrorCallCount(), 0u);
    EXPECT_EQ(matrix::testing::lastLegacyErrorText(), u"");
    EXPECT_NO_THROW(matrix::detail::do_legacy_yx_error(TextError(u"y")));
}

} // namespace
