// The map's type-erased adaptor: classification, the class check, proxies,
// and the clear forms on a containment map.

#include "tests/collections/map/support/MapTesting.hpp"

#include "model/BehaviorType.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vel::test {
namespace {

class MapAdaptorTest : public MapTest {
protected:
    // An element of a class other than the map's Keyed but in the same model, so that the class is
    // what turns it away.
    BehaviorType const unrelated = BehaviorType::create(model, newId());
};

TEST_F(MapAdaptorTest, PresentsItselfAsAMapOnly)
{
    qd::zero::GenericCollectionInterface const* generic = map().getGenericInterface();
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->isMapInterface());
    EXPECT_FALSE(generic->isSequenceInterface());
    EXPECT_FALSE(generic->isMultimapInterface());
}

TEST_F(MapAdaptorTest, AddInsertsUnderTheRejectRuleWhateverTheIndex)
{
    Keyed const first = item(u"speed");
    // The index has no effect because the map orders by key: given 42 on an empty map, speed still
    // ends up second, after mass.
    adaptor().genericEnsureAt(first, 42);
    map().genericAdd(item(u"mass")); // the collection's own entry forwards to the adaptor

    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"mass", u"speed"}));
    EXPECT_EQ(containerOf(first), ownerImpl());
    expectMessage("UniquenessConstraint", [&] { adaptor().genericAdd(item(u"speed")); });
    // The refused namesake must not have displaced the element stored first.
    EXPECT_EQ(map()[u"speed"], first);
}

TEST_F(MapAdaptorTest, AnElementOfAnotherClassIsRefusedByEditsAndAbsentToQueries)
{
    std::u16string const offered = BehaviorType::metaClass()->getQualifiedName();
    std::u16string const expected = Keyed::metaClass()->getQualifiedName();
    // Wrapped as functions so that one loop can hold all the edits to the same error, with the
    // same offered and expected class names.
    std::vector<std::function<void()>> const edits{
        [&] { adaptor().genericAdd(unrelated); },
        [&] { adaptor().genericEnsureAt(unrelated, 0); },
        [&] { adaptor().genericRemove(unrelated); },
        [&] { map().genericAdd(unrelated); },
    };
    for (auto const& edit : edits) {
        expectIncompatible(offered, expected, edit);
    }
    // A query answers false where an edit raises, so a caller can ask about an element without
    // knowing its class.
    EXPECT_FALSE(adaptor().genericContains(unrelated));
    EXPECT_TRUE(map().empty());
}

TEST_F(MapAdaptorTest, EmptyAndDeadElementsAreIgnoredByEveryEntry)
{
    Keyed const dead = stored(u"gone");
    dead->destroy();
    // Created after the set-up and the destroy, so that what those cause is not recorded and the
    // last check can ask for no records at all.
    CollectionRecorder recorder;

    // The first handle refers to nothing, the second to a destroyed element; the entries have to
    // treat both alike.
    for (ModelElement const& element : {ModelElement(), ModelElement(dead)}) {
        adaptor().genericAdd(element);
        adaptor().genericRemove(element);
        EXPECT_FALSE(adaptor().genericContains(element));
    }
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(MapAdaptorTest, RemoveTakesAProxyOutOfTheTableAndAMemberOutWithItsContainer)
{
    Keyed const member = stored(u"speed");
    Keyed const unresolved = proxy();
    map().insert(unresolved, CollisionResolution::REJECT);
    EXPECT_FALSE(adaptor().genericContains(unresolved));

    adaptor().genericRemove(unresolved);
    adaptor().genericRemove(member);

    EXPECT_EQ(proxyCount(map()), 0u);
    EXPECT_FALSE(adaptor().genericContains(unresolved));
    EXPECT_TRUE(map().empty());
    EXPECT_EQ(containerOf(member), nullptr);
}

// One way of clearing and what it leaves behind: detaches says whether the members lose their
// container, emptiesProxyTable whether the filed proxy goes too.
struct ClearCase {
    char const* name;
    std::function<void(KeyedMap&)> clear;
    bool detaches;
    bool emptiesProxyTable;
};

class MapClearTest : public MapTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(MapClearTest, EmptiesTheMapDetachingAndDroppingProxiesAsTheFormSays)
{
    ClearCase const& c = GetParam();
    Keyed const a = stored(u"a");
    Keyed const b = stored(u"b");
    map().insert(proxy(), CollisionResolution::REJECT);
    CollectionRecorder recorder;
    // The probe answers at the time of each event whether the element is still held, which a check
    // after the clear could not tell.
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return holds(e); });

    c.clear(map());

    EXPECT_TRUE(map().empty());
    qd::zero::ModelElementImpl const* const expectedContainer = c.detaches ? nullptr : ownerImpl();
    EXPECT_EQ(containerOf(a), expectedContainer);
    EXPECT_EQ(containerOf(b), expectedContainer);
    ASSERT_NE(map().getProxyTable(), nullptr) << "emptying the table does not free it";
    EXPECT_EQ(proxyCount(map()), c.emptiesProxyTable ? 0u : 1u);
    // Every member loses its container while still stored.
    auto const records = recordsOfMap(recorder);
    std::size_t cleared = 0;
    std::size_t operations = 0;
    for (auto const& record : records) {
        if (record.event == CollectionEvent::ContainerCleared) {
            EXPECT_EQ(record.inContainer, true);
            ++cleared;
        }
        // The comparison counts as 1 or 0, so this adds up the opened Operations.
        operations += record.event == CollectionEvent::OperationOpened;
    }
    // The members are a and b, so a form that detaches clears two containers; the proxy adds none.
    EXPECT_EQ(cleared, c.detaches ? 2u : 0u);
    EXPECT_LE(operations, 1u) << "one Operation at most";
}

// Through the adaptor both forms detach the members and drop the proxies; the map's own basicClear
// leaves the containers and the proxy as they are.
INSTANTIATE_TEST_SUITE_P(
    Forms, MapClearTest,
    ::testing::Values(
        ClearCase{"GenericClear", [](KeyedMap& m) { m.getGenericInterface()->genericClear(); }, true, true},
        ClearCase{"GenericBasicClear", [](KeyedMap& m) { m.getGenericInterface()->genericBasicClear(); }, true, true},
        ClearCase{"BasicClear", [](KeyedMap& m) { m.basicClear(); }, false, false}),
    [](auto const& info) { return std::string(info.param.name); });

} // namespace
} // namespace vel::test
