// The framework's own message failures read like the library's: catalog
// "qd0:messages", the key, and the same error identifier and text whichever
// base they are caught by or copied through.

#include "qd/zero/FrameworkMessage.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace qd::zero::test {
namespace {

TEST(FrameworkMessageTest, TheErrorIdentifierIsCatalogAndKey)
{
    for (char const* key : {"CannotCreateWithoutModel", "CannotCreateCrossModelAssociation"}) {
        SCOPED_TRACE(key);
        std::string const id = std::string("qd0:messages:") + key;
        try {
            raiseFrameworkMessage(key);
        } catch (foundation::core::except::IMsgIDException const& e) {
            EXPECT_EQ(e.GetID(), id);
            EXPECT_EQ(e.GetUnicodeMessageTxt(), std::u16string(id.begin(), id.end())) << "no arguments";
            EXPECT_STREQ(e.what(), id.c_str());
            EXPECT_STREQ(dynamic_cast<std::exception const&>(e).what(), id.c_str());

            std::unique_ptr<boost::exception_detail::clone_base const> copy(e.clone());
            try {
                copy->rethrow();
            } catch (FrameworkMessageException const& rethrown) {
                EXPECT_EQ(rethrown.GetID(), id);
                EXPECT_EQ(rethrown.key(), key);
            }
        }
    }
}

TEST(FrameworkMessageTest, AnEmptyKeyIsRefusedWhenRaised)
{
    EXPECT_THROW(raiseFrameworkMessage(""), std::invalid_argument);
}

// A raiser of a library on top: throws its own type for one key only.
struct LibraryMessage {
    std::string key;
};

void raiseOneKey(char const* key)
{
    if (std::string(key) == "CannotCreateWithoutModel") {
        throw LibraryMessage{key};
    }
}

TEST(FrameworkMessageTest, AnInstalledRaiserThrowsTheKeysItKnowsAndTheRestFallBack)
{
    FrameworkMessageRaiser const before = setFrameworkMessageRaiser(&raiseOneKey);
    try {
        raiseFrameworkMessage("CannotCreateWithoutModel");
        ADD_FAILURE() << "returned";
    } catch (LibraryMessage const& raised) {
        EXPECT_EQ(raised.key, "CannotCreateWithoutModel");
    }
    EXPECT_THROW(raiseFrameworkMessage("CannotCreateCrossModelAssociation"), FrameworkMessageException);
    EXPECT_EQ(setFrameworkMessageRaiser(before), &raiseOneKey);
    EXPECT_THROW(raiseFrameworkMessage("CannotCreateWithoutModel"), FrameworkMessageException);
}

} // namespace
} // namespace qd::zero::test
