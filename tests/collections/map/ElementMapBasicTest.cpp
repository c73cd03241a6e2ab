// The entries the framework calls without other-end upkeep: basic store and
// removal, resolution's store, and copies; each refuses what is not of the
// map's kind instead of taking it for one.

#include "tests/collections/map/support/MapTesting.hpp"

#include "collections/set/UnorderedElementSet.hpp"
#include "model/BehaviorType.hpp"

#include <gtest/gtest.h>

namespace vel::test {
namespace {

class MapBasicTest : public MapTest {
protected:
    // Offered to the entries below to make the class check act; it shares the model with the map's
    // own elements.
    BehaviorType const unrelated = BehaviorType::create(model, newId());
};

TEST_F(MapBasicTest, BasicAddStoresUnderAFreeKeyOnlyAndLeavesTheContainerAlone)
{
    Keyed const first = item(u"speed");
    Keyed const second = item(u"speed");
    CollectionRecorder recorder;

    map().basicAdd(first);
    map().basicAdd(second); // taken key: silently nothing, but still bracketed

    EXPECT_EQ(map()[u"speed"], first);
    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(containerOf(first), nullptr);
    // bracketOnly lists the events of one edit without a container change. It is expected twice,
    // once for each basicAdd, since the second call is bracketed although it stores nothing.
    Events expected = bracketOnly;
    expected.insert(expected.end(), bracketOnly.begin(), bracketOnly.end());
    EXPECT_EQ(eventsIn(recordsOfMap(recorder)), expected);
}

TEST_F(MapBasicTest, BasicRemoveTakesOutTheVeryElementAndIsBracketedAlsoWhenAbsent)
{
    Keyed const member = stored(u"speed");
    Keyed const namesake = item(u"speed");
    CollectionRecorder recorder;

    // Offered before the member itself, so that a removal by key alone would take out the member
    // and show in the next check.
    map().basicRemove(namesake);
    EXPECT_EQ(map()[u"speed"], member) << "same key, another element: not removed";
    map().basicRemove(member);

    EXPECT_TRUE(map().empty());
    EXPECT_EQ(containerOf(member), ownerImpl()) << "the caller keeps the container";
    // One bracket for the namesake that was not removed and one for the member that was.
    Events expected = bracketOnly;
    expected.insert(expected.end(), bracketOnly.begin(), bracketOnly.end());
    EXPECT_EQ(eventsIn(recordsOfMap(recorder)), expected);
}

TEST_F(MapBasicTest, BasicEntriesRefuseAnElementOfAnotherClassBeforeOpeningAnything)
{
    std::u16string const offered = BehaviorType::metaClass()->getQualifiedName();
    std::u16string const expected = Keyed::metaClass()->getQualifiedName();
    Keyed const member = stored(u"speed");
    BehaviorType const unresolved = BehaviorType::create(model, newId());
    // A proxy of the wrong class: the class has to be checked before the proxy is filed, or the
    // table would hold an element that does not fit the map.
    makeProxy(unresolved);
    CollectionRecorder recorder;

    expectIncompatible(offered, expected, [&] { map().basicAdd(unrelated); });
    expectIncompatible(offered, expected, [&] { map().basicRemove(unrelated); });
    expectIncompatible(offered, expected, [&] { map().basicAddWithProxy(unrelated); });
    expectIncompatible(offered, expected, [&] { map().basicAddWithProxy(unresolved); });
    // The framework's entry on the owner reaches the same check.
    expectIncompatible(offered, expected, [&] { owner->_basicAdd(&map(), unrelated); });

    EXPECT_TRUE(recorder.records().empty());
    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"speed"}));
    // A null table shows that the refused proxy did not even cause one to be made.
    EXPECT_EQ(map().getProxyTable(), nullptr);
}

TEST_F(MapBasicTest, BasicAddWithProxyFilesAProxyAndStoresAnythingElse)
{
    Keyed const unresolved = proxy();
    Keyed const member = item(u"speed");

    map().basicAddWithProxy(unresolved);
    map().basicAddWithProxy(member);

    EXPECT_EQ(proxyCount(map()), 1u);
    EXPECT_EQ(map()[u"speed"], member);
    // Storing through a basic entry leaves the container unset; setting it is up to the caller.
    EXPECT_EQ(containerOf(member), nullptr);
}

TEST_F(MapBasicTest, ResolveAddTakesOnlyValidResolvedElementsOfItsClassUnderAFreeKey)
{
    Keyed const member = stored(u"taken");
    Keyed const dead = item(u"dead");
    dead->destroy();
    // what names the case in a failure message, and taken is the result resolveAdd should give.
    struct Case {
        char const* what;
        ModelElement element;
        bool taken;
    };
    // The refused proxy is named free, a key that nothing holds, so its being unresolved is what
    // refuses it. The resolved element named free comes last and shows that the key was still
    // available.
    std::vector<Case> const cases{
        {"empty", ModelElement(), false},
        {"dead", dead, false},
        {"proxy", proxy(u"free"), false},
        {"another class", unrelated, false},
        {"the stored element again", member, false},
        {"another element under a taken key", item(u"taken"), false},
        {"an element under a free key", item(u"free"), true},
    };
    // Started after the member has been stored, since that edit would otherwise be among the
    // records.
    CollectionRecorder recorder;
    for (Case const& c : cases) {
        EXPECT_EQ(map().resolveAdd(c.element), c.taken) << c.what;
    }
    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"free", u"taken"}));
    EXPECT_TRUE(recorder.records().empty()) << "no Operation, no modifying";
}

class MapCopyTest : public MapTest {};

TEST_F(MapCopyTest, CopyContentsMakesEqualContentsAndProxiesWithoutTouchingContainers)
{
    Keyed const a = stored(u"a");
    Keyed const unresolved = proxy();
    map().insert(unresolved, CollisionResolution::REJECT);
    std::unique_ptr<KeyedMap> const copy = makeKeyedMap(nullptr);
    Keyed const old = item(u"old");
    // Gives the copy contents of its own, so that the check of its keys shows them replaced and
    // not merged.
    copy->basicAdd(old);

    copy->copyContents(map());

    EXPECT_EQ(keysOf(*copy), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ((*copy)[u"a"], a);
    // Compares the proxies as well, which the keys leave out.
    EXPECT_EQ(copy->getAllValuesAndProxies(), map().getAllValuesAndProxies());
    EXPECT_EQ(containerOf(a), ownerImpl());

    // Copied back from a map without proxy table: the table goes.
    std::unique_ptr<KeyedMap> const plain = makeKeyedMap(nullptr);
    plain->basicAdd(old);
    map().copyContents(*plain);
    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"old"}));
    EXPECT_EQ(map().getProxyTable(), nullptr);
    EXPECT_EQ(containerOf(old), nullptr);
}

TEST_F(MapCopyTest, CopyContentsFromAnotherFamilyIsRefusedAndChangesNothing)
{
    stored(u"a");
    // Holds the same element class for the same property but is a set and not a map, so a check of
    // the element class alone would let it through.
    qd::zero::UnorderedElementSet<Keyed> set(qd::zero::ModelElement::CollectionPrivateTag(), nullptr,
                                             itemsProperty().getImpl(), nullptr);
    set.basicAdd(item(u"b"));
    CollectionRecorder recorder;

    expectMessage("CannotCastIncompatibleTypes", [&] { map().copyContents(set); });
    expectMessage("CannotCastIncompatibleTypes", [&] { map().basicCopyValues(set); });

    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"a"}));
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(MapCopyTest, ADetachedMapIsFilledReadAndDestroyedWithoutAnyOtherEnd)
{
    Keyed const a = stored(u"a");
    {
        // The inner scope destroys this map before the last checks, which then show that neither
        // its clearing nor its destruction touched the element's container.
        std::unique_ptr<KeyedMap> detached = makeKeyedMap(nullptr);
        // The element a is now in both maps, while its container is still the owner of the first.
        detached->basicCopyValues(map());
        detached->insert(item(u"b"), CollisionResolution::REJECT);
        detached->resolveAll(); // no owner: nothing to resolve through
        EXPECT_EQ(keysOf(*detached), (std::vector<std::u16string>{u"a", u"b"}));
        detached->getGenericInterface()->genericClear();
        EXPECT_TRUE(detached->empty());
    }
    EXPECT_EQ(containerOf(a), ownerImpl());
    EXPECT_EQ(map()[u"a"], a);
}

} // namespace
} // namespace vel::test
