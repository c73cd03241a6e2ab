/*
 * Checks conversion between UTF-16 and UTF-8 with tables of inputs and exact outputs. Well-formed
 * text has to survive in both directions. Ill-formed text is neither refused nor dropped but
 * turned into U+FFFD, one for each unpaired surrogate in UTF-16 and one for each maximal subpart
 * in UTF-8.
 */
#include "kq/i18n/UnicodeConversion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kq::i18n::ustring_to_utf8;
using kq::i18n::utf8_to_ustring;

// One text in both encodings. A text with an inner NUL needs the constructors that take a length;
// a plain literal would stop at the NUL.
struct WellFormedCase {
    char const* name;
    std::u16string utf16;
    std::string utf8;
};

// Each boundary of the UTF-8 sequence lengths, and the surrogate-pair range.
std::vector<WellFormedCase> const wellFormedCases = {
    {"empty", u"", ""},
    {"ascii", u"vel.Actor", "vel.Actor"},
    {"nul kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"last one byte U+007F", u"\u007F", "\x7F"},
    {"first two byte U+0080", u"\u0080", "\xC2\x80"},
    {"two byte U+00E9", u"\u00E9", "\xC3\xA9"},
    {"last two byte U+07FF", u"\u07FF", "\xDF\xBF"},
    {"first three byte U+0800", u"\u0800", "\xE0\xA0\x80"},
    {"three byte U+20AC", u"\u20AC", "\xE2\x82\xAC"},
    {"just below surrogates U+D7FF", u"\uD7FF", "\xED\x9F\xBF"},
    {"just above surrogates U+E000", u"\uE000", "\xEE\x80\x80"},
    {"last three byte U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
    {"first pair U+10000", u"\U00010000", "\xF0\x90\x80\x80"},
    {"pair U+1F600", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"last pair U+10FFFF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"mixed", u"x\u00E9\U0001F600\u20ACy", "x\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC" "y"},
};

TEST(UnicodeConversion, WellFormedTextConvertsBothWays)
{
    for (WellFormedCase const& c : wellFormedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ustring_to_utf8(c.utf16), c.utf8);
        EXPECT_EQ(utf8_to_ustring(c.utf8), c.utf16);
    }
}

// The halves of U+1F600: less 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD800 + 0x3D
// = 0xD83D and whose lower ten bits 0x200 give 0xDC00 + 0x200 = 0xDE00.
constexpr char16_t highSurrogate = 0xD83D;
constexpr char16_t lowSurrogate = 0xDE00;
std::string const replacement = "\xEF\xBF\xBD";

struct UnpairedSurrogateCase {
    char const* name;
    std::u16string utf16;
    std::string utf8;
};

TEST(UnicodeConversion, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // A high surrogate not followed by a low one is replaced alone, and the next unit is looked at
    // afresh. So in D83D D83D DE00 the first becomes U+FFFD and the other two still form U+1F600.
    std::vector<UnpairedSurrogateCase> const cases = {
        {"lone high", {highSurrogate}, replacement},
        {"lone low", {lowSurrogate}, replacement},
        {"high at end after text", {u'a', highSurrogate}, "a" + replacement},
        {"high before ascii", {highSurrogate, u'b'}, replacement + "b"},
        {"two highs then low", {highSurrogate, highSurrogate, lowSurrogate}, replacement + "\xF0\x9F\x98\x80"},
        {"reversed pair", {lowSurrogate, highSurrogate}, replacement + replacement},
    };
    for (UnpairedSurrogateCase const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ustring_to_utf8(c.utf16), c.utf8);
    }
}

struct IllFormedCase {
    char const* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(UnicodeConversion, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart)
{
    std::u16string const r(1, u'\uFFFD');
    // A subpart runs as long as its bytes could still begin a valid sequence. E2 82 could, so it
    // costs one replacement; after E0 the next byte would have to be A0 to BF, so the bytes of E0
    // 80 AF count singly. F0 9F 98 C3 A9 gives one replacement, then C3 A9 decodes as U+00E9.
    std::vector<IllFormedCase> const cases = {
        {"stray continuation", "\x80", r},
        {"never a lead byte C0", "\xC0\xAF", r + r},
        {"never a lead byte F5", "\xF5\x80", r + r},
        {"overlong three byte", "\xE0\x80\xAF", r + r + r},
        {"overlong four byte", "\xF0\x80\x80\x80", r + r + r + r},
        {"encoded surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"truncated at end", "\xE2\x82", r},
        {"truncated before ascii", "\xE2\x82" "A", r + u"A"},
        {"truncated four byte before lead", "\xF0\x9F\x98\xC3\xA9", r + u"\u00E9"},
    };
    for (IllFormedCase const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_ustring(c.utf8), c.utf16);
    }
}

} // namespace
