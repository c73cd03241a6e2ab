/*
 * Covers the shared base of message exceptions: an identifier of the form catalog:key, followed in
 * the text by the arguments in parentheses, if there are some. DescribedException supplies
 * description and identifier, and IMsgIDException gives the text through GetUnicodeMessageTxt,
 * ToUstringImpl and what. The tests also fix what happens with an empty catalog or key, what is
 * left when describing throws, and how long the pointer from what() stays good.
 */
#include "foundation/core/except/IMsgIDException.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using foundation::core::except::IMsgIDException;
using foundation::core::except::MessageDescription;

// The smallest concrete message exception: the description is given, the
// error identifier is formed from it.
class DescribedException : public IMsgIDException {
public:
    explicit DescribedException(MessageDescription description) : description_(std::move(description)) {}

    DescribedException const* clone() const override { return new DescribedException(*this); }
    void rethrow() const override { throw *this; }
    // get_error_id throws std::invalid_argument on an empty catalog or key, so GetID throws for
    // such a description as well.
    std::string GetID() const override { return get_error_id(description_.catalog, description_.key); }

    // When set, describeMessage throws, which stands for a text that cannot be built. Public so
    // that a test can switch it after construction.
    bool failDescribing = false;

protected:
    MessageDescription describeMessage() const override
    {
        if (failDescribing) {
            throw std::runtime_error("description unavailable");
        }
        return description_;
    }

private:
    MessageDescription description_;
};

// One description with its expected text in both encodings: text for the UTF-16 functions, utf8
// for what().
struct TextCase {
    char const* name;
    MessageDescription description;
    std::u16string text;
    std::string utf8;
};

TEST(MsgIDException, TextNamesCatalogKeyAndArgumentsInOrder)
{
    std::vector<TextCase> const cases = {
        {"no arguments", {"qd0:messages", "CannotModifyProxy", {}}, u"qd0:messages:CannotModifyProxy",
         "qd0:messages:CannotModifyProxy"},
        {"one argument", {"qd0:messages", "CannotCastIncompatibleTypes", {u"vel.SimulationMode"}},
         u"qd0:messages:CannotCastIncompatibleTypes(vel.SimulationMode)",
         "qd0:messages:CannotCastIncompatibleTypes(vel.SimulationMode)"},
        {"two arguments keep order", {"qd0:messages", "CannotAddIncompatibleTypes", {u"vel.Actor", u"vel.Variable"}},
         u"qd0:messages:CannotAddIncompatibleTypes(vel.Actor, vel.Variable)",
         "qd0:messages:CannotAddIncompatibleTypes(vel.Actor, vel.Variable)"},
        {"empty argument still shown", {"Ostrel:class", "InvalidHandle", {u""}}, u"Ostrel:class:InvalidHandle()",
         "Ostrel:class:InvalidHandle()"},
        {"non-ascii argument", {"qd0:messages", "CannotCastIncompatibleTypes", {u"Gr\u00FC\u00DFe\U0001F600"}},
         u"qd0:messages:CannotCastIncompatibleTypes(Gr\u00FC\u00DFe\U0001F600)",
         "qd0:messages:CannotCastIncompatibleTypes(Gr\xC3\xBC\xC3\x9F" "e\xF0\x9F\x98\x80)"},
    };
    for (TextCase const& c : cases) {
        SCOPED_TRACE(c.name);
        DescribedException const e(c.description);
        foundation::core::except::IException const& asBase = e;
        EXPECT_EQ(IMsgIDException::format_message_text(c.description), c.text);
        EXPECT_EQ(e.GetUnicodeMessageTxt(), c.text);
        EXPECT_EQ(asBase.ToUstringImpl(), c.text);
        EXPECT_STREQ(asBase.what(), c.utf8.c_str());
    }
}

TEST(MsgIDException, ErrorIdIsCatalogColonKey)
{
    EXPECT_EQ(IMsgIDException::get_error_id("qd0:messages", "UniquenessConstraint"), "qd0:messages:UniquenessConstraint");

    // A local type unrelated to MessageDescription shows that the one-argument get_error_id just
    // needs members called catalog and key.
    struct AnyRecord {
        std::string catalog;
        std::string key;
    };
    EXPECT_EQ(IMsgIDException::get_error_id(AnyRecord{"Ostrel:class", "InvalidHandle"}), "Ostrel:class:InvalidHandle");
}

TEST(MsgIDException, MessageWithoutCatalogOrKeyIsRejected)
{
    EXPECT_THROW(IMsgIDException::get_error_id("", "InvalidValue"), std::invalid_argument);
    EXPECT_THROW(IMsgIDException::get_error_id("qd0:messages", ""), std::invalid_argument);
    EXPECT_THROW(IMsgIDException::format_message_text({"qd0:messages", "", {u"x"}}), std::invalid_argument);
}

TEST(MsgIDException, WhatStaysUsableWhenTheTextCannotBeBuilt)
{
    DescribedException e({"qd0:messages", "InvalidValue", {}});
    // Set before the first what() call, so no text built earlier can be handed out. what() must
    // then neither throw nor return null or an empty string, whatever text it falls back to.
    e.failDescribing = true;
    char const* text = nullptr;
    EXPECT_NO_THROW(text = e.what());
    ASSERT_NE(text, nullptr);
    EXPECT_STRNE(text, "");
}

TEST(MsgIDException, WhatTextLivesAsLongAsTheException)
{
    DescribedException const e({"qd0:messages", "InvalidValue", {}});
    char const* first = e.what();
    // Compares pointers, not characters: a second call must hand out the same buffer, so a caller
    // may keep the first pointer while the exception lives.
    EXPECT_EQ(e.what(), first);
    EXPECT_STREQ(first, "qd0:messages:InvalidValue");
}

TEST(MsgIDException, ConvertStrBringsEitherWidthToUtf16)
{
    DescribedException const e({"qd0:messages", "InvalidValue", {}});
    // Both inputs are the same text: U+1F600 is two units in UTF-16 and the four bytes F0 9F 98 80
    // in UTF-8, so the two overloads must agree.
    EXPECT_EQ(e.convert_str(std::u16string(u"vel.\U0001F600")), u"vel.\U0001F600");
    EXPECT_EQ(e.convert_str(std::string("vel.\xF0\x9F\x98\x80")), u"vel.\U0001F600");
}

} // namespace
