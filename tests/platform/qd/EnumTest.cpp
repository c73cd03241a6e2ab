// Enumerations: the literal map, look-ups by name and value, and the rule that
// names are unique within one enumeration.

#include "support/RegistryScratch.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Enum.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Fills an enumeration with literals and checks the order of its literal map, the look-ups by text
// and by value, and how literals join and leave. Membership is changed from the literal's side:
// setParentEnum enters it in the new enumeration's map, removes it from the former one, and throws
// if another literal there has the name.
class EnumTest : public RegistryScratch {
protected:
    // Creates the literal without a parent and then attaches it. A name already taken in `owner`
    // makes setParentEnum throw, so tests of a clash attach the duplicate themselves.
    meta::EnumLiteral addLiteral(meta::Enum const& owner, std::u16string const& name, std::int32_t value)
    {
        meta::EnumLiteral literal = meta.createEnumLiteral(name, value, newId());
        literal->setParentEnum(owner);
        return literal;
    }

    // Returns the names in the map's own iteration order, and checks on the way that each key is
    // the name of its literal.
    std::vector<std::u16string> literalNames(meta::Enum const& owner)
    {
        std::vector<std::u16string> names;
        for (auto const& [name, literal] : owner->getLiterals()) {
            EXPECT_EQ(literal->getName(), name);
            names.push_back(name);
        }
        return names;
    }

    // The base class is constructed before this member, so `meta` and newId() are ready here;
    // every test gets a new enumeration.
    meta::Enum enumeration = meta.createEnum(u"E", newId());
};

TEST_F(EnumTest, LiteralsAreOrderedByUtf16CodeUnit)
{
    // U+1F600 is stored as the surrogates D83D DE00, which sort before U+FF5E
    // although the code point is larger.
    std::u16string const grin = u"\U0001F600";
    std::u16string const tilde = u"\uFF5E";
    // Values rise in the order of adding, B = 1, a = 2 and so on, so a map ordered by value or by
    // insertion would fail the comparison.
    std::int32_t value = 1;
    for (auto const& name : {std::u16string(u"B"), std::u16string(u"a"), tilde, std::u16string(u"A"),
                             std::u16string(u"aa"), grin, std::u16string(u"b")}) {
        addLiteral(enumeration, name, value++);
    }
    // Capitals come before small letters, and a name comes before a longer one it begins, as a
    // before aa.
    std::vector<std::u16string> const expected = {u"A", u"B", u"a", u"aa", u"b", grin, tilde};
    EXPECT_EQ(literalNames(enumeration), expected);
}

TEST_F(EnumTest, LiteralsAreFoundByExactNameAndByValue)
{
    meta::EnumLiteral first = addLiteral(enumeration, u"First", 1);
    meta::EnumLiteral second = addLiteral(enumeration, u"Second", 2);
    meta::EnumLiteral negative = addLiteral(enumeration, u"Negative", -5);

    struct ByName {
        std::u16string name;
        meta::EnumLiteral expected;
    };
    // The misses differ from a real name by case, by a missing last letter or by a trailing space,
    // and one is empty; each must give a null handle.
    for (ByName const& c : {ByName{u"First", first}, ByName{u"Second", second}, ByName{u"first", {}},
                            ByName{u"Firs", {}}, ByName{u"First ", {}}, ByName{u"", {}}}) {
        SCOPED_TRACE(kq::i18n::ustring_to_utf8(c.name));
        EXPECT_EQ(enumeration->findLiteral(c.name), c.expected);
    }

    struct ByValue {
        std::int32_t value;
        meta::EnumLiteral expected;
    };
    // Values next to existing ones, such as 3 after 2, find nothing: there is no nearest match.
    for (ByValue const& c : {ByValue{1, first}, ByValue{2, second}, ByValue{-5, negative}, ByValue{0, {}},
                             ByValue{3, {}}, ByValue{-1, {}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(enumeration->findLiteralByValue(c.value), c.expected);
    }
}

TEST_F(EnumTest, ATextDenotesTheLiteralOfThatPublicIdentifierElseOfThatName)
{
    meta::EnumLiteral first = addLiteral(enumeration, u"First", 1);
    meta::EnumLiteral second = addLiteral(enumeration, u"Second", 2);
    // The text First now fits two literals, this one by public identifier and the other by name.
    second->publicIdentifier = u"First"; // a public identifier wins over a name
    first->publicIdentifier = u"id:1";

    EXPECT_EQ(enumeration->findLiteral(u"id:1"), first);
    EXPECT_EQ(enumeration->findLiteral(u"First"), second);
    // Having a public identifier does not stop a literal from being found by its name.
    EXPECT_EQ(enumeration->findLiteral(u"Second"), second);
    EXPECT_TRUE(enumeration->findLiteral(u"id:2").isNull());
}

TEST_F(EnumTest, ReadingTheLiteralMapByNameNeverInserts)
{
    meta::EnumLiteral first = addLiteral(enumeration, u"First", 1);
    // A std::map would insert on a missing key with operator[]. Here two misses give null handles
    // and the size stays 1.
    meta::LiteralMap const& literals = enumeration->getLiterals();
    EXPECT_EQ(literals[u"First"], first);
    EXPECT_TRUE(literals[u"first"].isNull());
    EXPECT_TRUE(literals[u""].isNull());
    EXPECT_EQ(literals.size(), 1u);
    EXPECT_TRUE(literals.contains(u"First"));
    EXPECT_FALSE(literals.contains(u"first"));
}

TEST_F(EnumTest, ASecondLiteralOfTheSameNameIsRefused)
{
    meta::EnumLiteral original = addLiteral(enumeration, u"Same", 1);
    // Value and identifier differ from the original's, so the name alone causes the refusal.
    meta::EnumLiteral duplicate = meta.createEnumLiteral(u"Same", 2, newId());

    EXPECT_THROW(duplicate->setParentEnum(enumeration), std::invalid_argument);
    // The refusal must leave both sides as they were: the duplicate without a parent, the map with
    // its one entry.
    EXPECT_TRUE(duplicate->getParentEnum().isNull());
    EXPECT_EQ(enumeration->findLiteral(u"Same"), original);
    EXPECT_EQ(enumeration->getLiterals().size(), 1u);

    original->setParentEnum(enumeration); // its own name is no clash
    EXPECT_EQ(enumeration->findLiteral(u"Same"), original);
}

TEST_F(EnumTest, ALiteralMovedToAnotherEnumerationLeavesTheFormerOne)
{
    meta::Enum other = meta.createEnum(u"Other", newId());
    meta::EnumLiteral literal = addLiteral(enumeration, u"L", 1);

    // Moved directly, without detaching first; the former enumeration must drop its entry, or the
    // literal would be found in both.
    literal->setParentEnum(other);
    EXPECT_TRUE(enumeration->findLiteral(u"L").isNull());
    EXPECT_EQ(other->findLiteral(u"L"), literal);
    EXPECT_EQ(literal->getParentEnum(), other);

    // An empty handle as parent detaches the literal.
    literal->setParentEnum(meta::Enum());
    EXPECT_TRUE(other->getLiterals().empty());
}

} // namespace
} // namespace qd::zero::test
