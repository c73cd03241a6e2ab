// Reading the name-keyed map: look-up by key and by element, key order, and
// keys and values as the type-erased adaptor hands them out.

#include "tests/collections/map/support/MapTesting.hpp"

#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"

#include <gtest/gtest.h>

namespace vel::test {
namespace {

class MapLookupTest : public MapTest {};

TEST_F(MapLookupTest, AnAbsentKeyGivesAnEmptyHandleAndInsertsNothing)
{
    stored(u"speed");

    // Unlike operator[] of std::map, this look-up adds no entry for a missing key, so the size
    // stays 1.
    EXPECT_TRUE(map()[u"mass"].isNull());
    EXPECT_TRUE(adaptor().genericGet(textValue(u"mass")).isNull());

    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"speed"}));
}

TEST_F(MapLookupTest, KeysAreOrderedByUtf16CodeUnit)
{
    // Inserted in an order that is none of the expected one.
    std::u16string const smiley = u"\U0001F600"; // a surrogate pair: 0xD83D 0xDE00
    std::u16string const wave = u"\uFF5E";
    for (std::u16string const& name : {std::u16string(u"b"), wave, std::u16string(u"aa"), std::u16string(u"B"),
                                       smiley, std::u16string(u"a"), std::u16string(u"A")}) {
        stored(name);
    }
    // The last two show that the order goes by code unit and not by code point: the smiley is
    // U+1F600, above U+FF5E, yet its first unit 0xD83D is below 0xFF5E, so it comes before the
    // wave. Capitals come before small letters, as 0x42 is below 0x61, and a comes before aa as
    // its prefix.
    std::vector<std::u16string> const expected{u"A", u"B", u"a", u"aa", u"b", smiley, wave};

    EXPECT_EQ(keys(), expected);

    std::vector<std::u16string> keyTexts;
    for (Value const& key : adaptor().genericKeys()) {
        EXPECT_EQ(key.flags, ValueFlags::Single);
        EXPECT_EQ(key.isManaged, 1);
        keyTexts.push_back(key.getValue<std::u16string>());
    }
    EXPECT_EQ(keyTexts, expected);

    std::vector<std::u16string> valueNames;
    for (ModelElement const& element : map().getAllValues()) {
        valueNames.push_back(qd::zero::handleCast<Keyed>(element)->getName());
    }
    EXPECT_EQ(valueNames, expected);
}

TEST_F(MapLookupTest, AnEmptyMapHasNoKeys)
{
    EXPECT_TRUE(map().getAllKeys().empty());
    EXPECT_TRUE(adaptor().genericKeys().empty());
}

TEST_F(MapLookupTest, GenericGetReadsTheKeyOutOfATextValueOnly)
{
    Keyed const element = stored(u"1");

    EXPECT_EQ(adaptor().genericGet(textValue(u"1")), element);
    // The key 1 is stored, so a real 1.0 turned into text might have matched it. It raises
    // instead, as does a Value that holds nothing.
    for (Value const& notText : {realValue(1.0), booleanValue(true), Value()}) {
        expectMessage("CannotCastIncompatibleTypes", [&] { adaptor().genericGet(notText); });
    }
}

TEST_F(MapLookupTest, TheQualifierTypeIsThePropertysKeyTypeElseString)
{
    // Built without owner, property or opposite. With no property there is no key type to read,
    // which leaves the fallback to string.
    KeyedMap withoutProperty(qd::zero::ModelElement::CollectionPrivateTag(), std::mem_fn(&Keyed::Impl::getName),
                             nullptr, nullptr, nullptr);
    auto const& stringType = qd::zero::meta::StandardTypes::string();

    EXPECT_EQ(adaptor().getQualifierType(), itemsProperty()->getQualifiedBy()->getType());
    EXPECT_EQ(adaptor().getQualifierType(), stringType);
    // A dynamic_cast to a reference throws when the type does not fit, so there is no null result
    // to check.
    auto const& bare = dynamic_cast<qd::zero::GenericMapInterface&>(*withoutProperty.getGenericInterface());
    EXPECT_EQ(bare.getQualifierType(), stringType);
}

TEST_F(MapLookupTest, FindLocatesTheVeryElementUnderItsCurrentKeyOnly)
{
    Keyed const element = stored(u"speed");
    Keyed const namesake = item(u"speed");

    EXPECT_NE(map().find(element), map().end());
    EXPECT_EQ(map().find(namesake), map().end()) << "same key, another element";
    EXPECT_EQ(map().find(Keyed()), map().end());

    // The map is not told of the new name: the entry stays under speed, while a look-up by element
    // works with velocity and finds nothing.
    element->rawSetName(u"velocity"); // renamed behind the map's back
    EXPECT_EQ(map().find(element), map().end());
    EXPECT_FALSE(adaptor().genericContains(element));
    adaptor().genericRemove(element);
    EXPECT_EQ(map()[u"speed"], element) << "an element that is not found is not removed";
}

TEST_F(MapLookupTest, ReKeyingThroughTheOwnersInverseEntriesKeepsTheMapConsistent)
{
    // What a rename does: out under the old key, the new name, back under the new key.
    Keyed const element = stored(u"speed");

    // The removal has to come before the rename, while the name still leads to the stored entry.
    // Afterwards the element would not be found and would stay under speed.
    owner->inverseRemove(element, itemsProperty());
    element->rawSetName(u"velocity");
    owner->inverseAdd(element, itemsProperty());

    EXPECT_TRUE(map()[u"speed"].isNull());
    EXPECT_EQ(map()[u"velocity"], element);
    EXPECT_NE(map().find(element), map().end());
    EXPECT_EQ(containerOf(element), ownerImpl()) << "the basic entries leave the container alone";
}

} // namespace
} // namespace vel::test
