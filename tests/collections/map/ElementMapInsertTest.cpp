// Storing into the name-keyed map: the three collision rules with the state
// they leave, what opens no Operation, and the refusals before anything changes.

#include "tests/collections/map/support/MapTesting.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vel::test {
namespace {

// One collision rule with its outcome: raises says whether the insert throws, offeredTakesKey
// whether the new element ends up stored in place of the present one.
struct CollisionCase {
    char const* name;
    CollisionResolution rule;
    bool raises;
    bool offeredTakesKey;
};

class MapCollisionTest : public MapTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(MapCollisionTest, SettlesATakenKeyAndLeavesEachElementWithTheRightContainer)
{
    CollisionCase const& c = GetParam();
    Keyed const present = stored(u"speed");
    Keyed const offered = item(u"speed");
    CollectionRecorder recorder;
    // Each record's inContainer comes from this probe. It compares the element under the key by
    // identity, since both elements have the same name and the key alone could not tell them
    // apart.
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) {
        return map()[u"speed"].getImpl() == &e;
    });

    if (c.raises) {
        expectMessage("UniquenessConstraint", [&] { map().insert(offered, c.rule); });
    } else {
        map().insert(offered, c.rule);
    }

    // Reject and KeepExisting leave the same state, with the present element stored and the
    // offered one without a container; they differ in whether the caller gets an exception.
    Keyed const winner = c.offeredTakesKey ? offered : present;
    Keyed const loser = c.offeredTakesKey ? present : offered;
    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(map()[u"speed"], winner);
    EXPECT_EQ(containerOf(winner), ownerImpl());
    EXPECT_EQ(containerOf(loser), nullptr);
    if (!c.offeredTakesKey) {
        EXPECT_TRUE(recorder.records().empty()) << "no Operation for a refused or kept key";
        return;
    }
    // The present element loses its container while still stored; the offered one gets it once stored.
    auto const records = recordsOfMap(recorder);
    ASSERT_EQ(eventsIn(records), (Events{CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                         CollectionEvent::ContainerCleared, CollectionEvent::ContainerSet,
                                         CollectionEvent::OperationCommitted}));
    // Records 0 and 1 are the opening and the modifying, so 2 and 3 are the container changes.
    // Both elements count as stored at their own event although they share one key, so the swap in
    // the map lies between the two events.
    EXPECT_EQ(records[2].element, present.getImpl());
    EXPECT_EQ(records[2].inContainer, true);
    EXPECT_EQ(records[3].element, offered.getImpl());
    EXPECT_EQ(records[3].inContainer, true);
}

INSTANTIATE_TEST_SUITE_P(Rules, MapCollisionTest,
                         ::testing::Values(CollisionCase{"Reject", CollisionResolution::REJECT, true, false},
                                           CollisionCase{"KeepExisting", CollisionResolution::KEEP_EXISTING, false, false},
                                           CollisionCase{"ReplaceExisting", CollisionResolution::REPLACE_EXISTING,
                                                         false, true}),
                         [](auto const& info) { return std::string(info.param.name); });

class MapInsertTest : public MapTest {};

TEST_F(MapInsertTest, AFreeKeyStoresTheElementThenMakesTheOwnerItsContainer)
{
    Keyed const element = item(u"speed");
    CollectionRecorder recorder;
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return map()[u"speed"].getImpl() == &e; });

    map().insert(element, CollisionResolution::REJECT);

    EXPECT_EQ(map()[u"speed"], element);
    auto const records = recordsOfMap(recorder);
    ASSERT_EQ(eventsIn(records), (Events{CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                         CollectionEvent::ContainerSet, CollectionEvent::OperationCommitted}));
    // Record 2 is the ContainerSet. A true probe means the element was already under its key by
    // then; setting the container first would give false.
    EXPECT_EQ(records[2].owner, ownerImpl());
    EXPECT_EQ(records[2].inContainer, true);
}

TEST_F(MapInsertTest, AnElementAlreadyStoredUnderItsKeyOpensNoOperationWhateverTheRule)
{
    Keyed const element = stored(u"speed");
    // REPLACE_EXISTING is the telling rule: the present element is the offered one, and replacing
    // it by itself would clear and set its container for nothing.
    for (CollisionResolution rule : {CollisionResolution::REJECT, CollisionResolution::KEEP_EXISTING,
                                     CollisionResolution::REPLACE_EXISTING}) {
        CollectionRecorder recorder;
        int const before = transactionsOpened();
        map().insert(element, rule);
        EXPECT_TRUE(recorder.records().empty()) << static_cast<int>(rule);
        EXPECT_EQ(transactionsOpened(), before);
    }
    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(containerOf(element), ownerImpl());
}

TEST_F(MapInsertTest, ErasingTheEndIsRefusedBeforeAnythingOpens)
{
    stored(u"kept");
    CollectionRecorder recorder;
    // Tried here with an element stored and again below with the map empty, where end() equals
    // begin().
    EXPECT_THROW(map().erase(map().end()), std::out_of_range);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(map().size(), 1u);
    map().erase(map().begin());
    // The successful erase was recorded, so the list is emptied to judge the next call alone.
    recorder.clear();
    EXPECT_THROW(map().erase(map().end()), std::out_of_range);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_TRUE(map().empty());
}

TEST_F(MapInsertTest, EmptyAndDeadElementsChangeNothing)
{
    Keyed const dead = item(u"gone");
    dead->destroy();
    CollectionRecorder recorder;

    map().insert(Keyed(), CollisionResolution::REJECT);
    map().insert(dead, CollisionResolution::REJECT);

    EXPECT_TRUE(map().empty());
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(MapInsertTest, AProxyIsFiledUnkeyedAndUncounted)
{
    Keyed const first = stored(u"a");
    Keyed const unresolved = proxy(u"a"); // its name is no key while it is unresolved

    // With REJECT this would raise if the proxy's name counted as a key, since a is taken.
    map().insert(unresolved, CollisionResolution::REJECT);

    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(adaptor().genericSize(), 1u);
    EXPECT_EQ(proxyCount(map()), 1u);
    EXPECT_EQ(map()[u"a"], first);
    EXPECT_FALSE(adaptor().genericContains(unresolved));
    EXPECT_EQ(map().getAllValuesAndProxies(), (std::vector<ModelElement>{first, unresolved}));
}

TEST_F(MapInsertTest, AProxyIntoAnotherModelIsRefusedWhereThePropertyForbidsIt)
{
    // Lasts to the end of the test, so the local proxy inserted last is also under the ban and
    // shows that the ban concerns other models only.
    ScopedCrossModelForbidden const forbid(itemsProperty());
    Keyed const local = proxy();
    Keyed const remote = item(u"");
    // The id from the first makeProxy is used again with another model's name, which turns remote
    // into a proxy into that model.
    qd::zero::ProxyId id = makeProxy(remote);
    id.otherModel = u"elsewhere";
    remote->makeProxy(id);

    expectMessage("CannotCreateCrossModelAssociation", [&] { map().insert(remote, CollisionResolution::REJECT); });
    EXPECT_EQ(map().getProxyTable(), nullptr) << "no table made for a refused proxy";

    map().insert(local, CollisionResolution::REJECT);
    EXPECT_EQ(proxyCount(map()), 1u);
}

TEST_F(MapInsertTest, AnElementOfAnUnlinkedModelIsRefusedBeforeAnythingChanges)
{
    // The element made in this second model is resolved and its key is free, so neither a proxy
    // nor a collision can be the ground for the refusal.
    Model const other = Model::create();
    Keyed const foreign = Keyed::create(other, u"speed");
    CollectionRecorder recorder;

    expectMessage("CannotCreateCrossModelAssociation", [&] { map().insert(foreign, CollisionResolution::REJECT); });

    EXPECT_TRUE(map().empty());
    EXPECT_TRUE(recorder.records().empty());
    EXPECT_EQ(containerOf(foreign), nullptr);
}

TEST_F(MapInsertTest, AnUnknownRuleIsRefusedBeforeAnythingChanges)
{
    Keyed const element = item(u"speed");
    // The value 3 is none of the rules. The key is free, so the rule has to be checked even where
    // no collision would consult it.
    EXPECT_THROW(map().insert(element, static_cast<CollisionResolution>(3)), std::invalid_argument);
    EXPECT_TRUE(map().empty());
}

TEST_F(MapInsertTest, AnElementContainedByAnotherOwnerMovesOverWithItsOldOwnerForgettingIt)
{
    MapOwner const previous = MapOwner::create(model, newId());
    Keyed const element = item(u"speed");
    previous->items().insert(element, CollisionResolution::REJECT);

    // No removal from the previous owner is asked for. The change of container has to make that
    // owner drop the element, or two maps would hold it.
    map().insert(element, CollisionResolution::REJECT);

    EXPECT_TRUE(previous->items().empty());
    EXPECT_EQ(map()[u"speed"], element);
    EXPECT_EQ(containerOf(element), ownerImpl());
}

TEST_F(MapInsertTest, AnEmptyKeyFunctionRaisesBeforeAnythingChanges)
{
    // The empty braces stand for the key function and give an empty std::function, which throws
    // std::bad_function_call when called.
    KeyedMap unkeyed(qd::zero::ModelElement::CollectionPrivateTag(), {}, owner.getImpl(), itemsProperty().getImpl(),
                     nullptr);
    Keyed const element = item(u"speed");

    // The key is worked out before anything is stored, so the exception leaves the map and the
    // container as they were.
    EXPECT_THROW(unkeyed.insert(element, CollisionResolution::REJECT), std::bad_function_call);
    EXPECT_TRUE(unkeyed.empty());
    EXPECT_EQ(containerOf(element), nullptr);
}

} // namespace
} // namespace vel::test
