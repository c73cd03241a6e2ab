// The unordered set's own operations: placement by identity, proxies filed
// apart, and the container kept on insert and erase.

#include "tests/collections/set/support/SetTesting.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include <functional>

namespace vel::test {
namespace {

// Exercises an unordered set of SimulationSettings through `insert`, `find`, `erase` and the
// `basic` calls, on the set and owner that SetTest builds for a containment property. The insert
// cases look at the answer of a call and at what the set holds afterwards, with proxies read
// through the proxy table and the generic adaptor. The containment cases look at the order of
// events within one change and at `getContainer()` of the elements. A CollectionRecorder is made
// after the preparation, so that its records belong to the call under test alone.
class SetInsertTest : public SetTest {};

TEST_F(SetInsertTest, AStoredElementIsFoundAndNotAddedTwice)
{
    SimulationSettings const member = element();

    auto const [position, added] = set->insert(member);
    EXPECT_TRUE(added);
    ASSERT_NE(position, set->end());
    EXPECT_EQ(*position, member);

    // Made after the first insert, so the records cover the repeated insert alone. That call has
    // to answer the existing position without opening an Operation.
    CollectionRecorder recorder;
    auto const [again, addedAgain] = set->insert(member);
    EXPECT_FALSE(addedAgain);
    EXPECT_EQ(again, position);
    EXPECT_TRUE(recorder.records().empty()) << "no Operation, no upkeep";
    EXPECT_EQ(set->size(), 1u);
}

TEST_F(SetInsertTest, EmptyAndDeadElementsAreNotAdded)
{
    SimulationSettings const dead = element();
    dead->destroy();
    CollectionRecorder recorder;

    // Two ways for a handle to have no live element: it never had one, or its element was
    // destroyed. Both answer `end()` and false instead of throwing.
    for (SimulationSettings const& e : {SimulationSettings(), dead}) {
        auto const [position, added] = set->insert(e);
        EXPECT_FALSE(added);
        EXPECT_EQ(position, set->end());
    }
    EXPECT_TRUE(set->empty());
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(SetInsertTest, ElementsSharingAnIdentifierAreTwoMembers)
{
    boost::uuids::uuid const id = newId();
    SimulationSettings const first = SimulationSettings::create(model, id);
    SimulationSettings const second = SimulationSettings::create(model, id);
    // Equal hashes put both elements in the same bucket whatever the bucket count. Keeping them as
    // two members therefore rests on comparing the elements themselves, not their identifiers.
    ASSERT_EQ(std::hash<SimulationSettings>{}(first), std::hash<SimulationSettings>{}(second));

    EXPECT_TRUE(set->insert(first).second);
    EXPECT_TRUE(set->insert(second).second);

    EXPECT_EQ(set->size(), 2u);
    EXPECT_EQ(*set->find(first), first);
    EXPECT_EQ(*set->find(second), second);
    // The erase must pick the right one of two colliding members: only `first` loses its
    // container, while `second` stays findable and owned.
    set->erase(set->find(first));
    EXPECT_FALSE(set->contains(first));
    EXPECT_TRUE(set->contains(second));
    EXPECT_EQ(containerOf(first), nullptr);
    EXPECT_EQ(containerOf(second), owner.getImpl());
}

TEST_F(SetInsertTest, AnEmptyHandleHashesToZero)
{
    EXPECT_EQ(std::hash<SimulationSettings>{}(SimulationSettings()), 0u);
}

TEST_F(SetInsertTest, AProxyIsFiledInTheTableAndNeitherCountedNorFound)
{
    // A stored member beside the proxy makes the counts telling: a size of 1 shows that the proxy
    // is left out, where a counted proxy would give 2.
    SimulationSettings const member = stored();
    SimulationSettings const unresolved = proxy();

    auto const [position, added] = set->insert(unresolved);

    EXPECT_FALSE(added);
    EXPECT_EQ(position, set->end());
    EXPECT_EQ(set->size(), 1u);
    EXPECT_EQ(adaptor().genericSize(), 1u);
    EXPECT_FALSE(set->empty());
    EXPECT_EQ(proxyCount(), 1u);
    EXPECT_EQ(set->getAllValues(), (std::vector<ModelElement>{member}));
    EXPECT_EQ(set->getAllValuesAndProxies(), (std::vector<ModelElement>{member, unresolved})) << "the proxy last";
    // The generic lookup denies the proxy although the table holds it, so a false answer here does
    // not mean that `genericRemove` has nothing to remove.
    EXPECT_FALSE(adaptor().genericContains(unresolved));

    // Removal reaches into the proxy table as well: its count goes from 1 to 0 while the stored
    // member stays.
    adaptor().genericRemove(unresolved);
    EXPECT_EQ(proxyCount(), 0u);
    EXPECT_FALSE(adaptor().genericContains(unresolved));
    EXPECT_EQ(set->size(), 1u);
}

TEST_F(SetInsertTest, AProxyIntoAnotherModelIsRefusedWhereThePropertyForbidsIt)
{
    ScopedCrossModelForbidden const forbid(containmentProperty());
    SimulationSettings const remote = element();
    // The identifier is taken from a first proxy conversion, given another model's name and
    // applied again. This makes `remote` differ from what `proxy()` returns only in pointing
    // outside the model.
    qd::zero::ProxyId id = makeProxy(remote);
    id.otherModel = u"elsewhere";
    remote->makeProxy(id);

    expectMessage("CannotCreateCrossModelAssociation", [&] { set->insert(remote); });

    // A null table, not merely an empty one: the refusal comes before the table is created. The
    // local proxy inserted next creates it, which shows that the property forbids other models and
    // not proxies.
    EXPECT_EQ(set->getProxyTable(), nullptr);
    set->insert(proxy());
    EXPECT_EQ(proxyCount(), 1u) << "a local proxy is filed";
}

TEST_F(SetInsertTest, AnElementOfAnUnlinkedModelIsRefusedBeforeAnythingChanges)
{
    Model const other = Model::create();
    SimulationSettings const foreign = SimulationSettings::create(other, newId());
    CollectionRecorder recorder;

    // The check on the model runs before an Operation is opened, so the throw leaves no record and
    // nothing to roll back.
    expectMessage("CannotCreateCrossModelAssociation", [&] { set->insert(foreign); });

    EXPECT_TRUE(set->empty());
    EXPECT_TRUE(recorder.records().empty());
}

class SetContainmentTest : public SetTest {};

TEST_F(SetContainmentTest, InsertMakesTheOwnerTheContainerOnceStored)
{
    SimulationSettings const member = element();
    CollectionRecorder recorder;
    // The probe is asked while an event is being recorded, so `inContainer` tells whether the
    // element was stored at that moment. Looking at the set after the call could not show the
    // order.
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return holds(e); });

    set->insert(member);

    auto const records = recordsOfSet(recorder);
    ASSERT_EQ(eventsIn(records), (Events{CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                         CollectionEvent::ContainerSet, CollectionEvent::OperationCommitted}));
    EXPECT_EQ(records[2].owner, owner.getImpl());
    // Index 2 is the ContainerSet record. The element was already in the set when it learned its
    // container, so code reacting to that event finds it there.
    EXPECT_EQ(records[2].inContainer, true);
    EXPECT_EQ(containerOf(member), owner.getImpl());
}

TEST_F(SetContainmentTest, EraseClearsEachContainerBeforeTheFirstMemberGoes)
{
    std::vector<SimulationSettings> const members{stored(), stored(), stored()};
    // Iteration order depends on the hashes, so the survivor is read from the set and not assumed
    // to be the first element inserted.
    SimulationSettings const kept = *set->begin();
    CollectionRecorder recorder;
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return holds(e); });

    // The range runs from the second position to the end: of three members two go, which gives the
    // two ContainerCleared records between Modifying and the commit.
    set->erase(std::next(set->begin()), set->end());

    auto const records = recordsOfSet(recorder);
    ASSERT_EQ(eventsIn(records), (Events{CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                         CollectionEvent::ContainerCleared, CollectionEvent::ContainerCleared,
                                         CollectionEvent::OperationCommitted}));
    // Both cleared elements were still stored when their container was cleared, the reverse of
    // insertion, where storing comes first.
    EXPECT_EQ(records[2].inContainer, true);
    EXPECT_EQ(records[3].inContainer, true);
    EXPECT_EQ(set->getAllValues(), (std::vector<ModelElement>{kept}));
    for (SimulationSettings const& member : members) {
        EXPECT_EQ(containerOf(member), member == kept ? owner.getImpl() : nullptr);
    }
}

TEST_F(SetContainmentTest, ErasingOnePositionAnswersTheNextAndClearsTheContainerWhileStored)
{
    SimulationSettings const a = stored();
    SimulationSettings const b = stored();
    CollectionRecorder recorder;
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return holds(e); });

    auto const next = set->erase(set->begin());

    EXPECT_EQ(set->size(), 1u);
    // With one of two members gone, the position after the erased one is the new first position.
    EXPECT_EQ(next, set->begin());
    // Which member was first is up to the hashes, so the erased one is worked out from what the
    // set still contains.
    SimulationSettings const gone = set->contains(a) ? b : a;
    EXPECT_EQ(containerOf(gone), nullptr);
    auto const records = recordsOfSet(recorder);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].event, CollectionEvent::ContainerCleared);
    EXPECT_EQ(records[2].element, gone.getImpl());
    EXPECT_EQ(records[2].inContainer, true);
}

TEST_F(SetContainmentTest, ErasingTheEndIsRefusedBeforeAnythingOpens)
{
    stored();
    // The first pass has one member, the second none, where `end()` equals `begin()`. The recorder
    // is made after the preparing erase, so it sees only the refused one.
    for (bool empty : {false, true}) {
        if (empty) {
            set->erase(set->begin());
        }
        CollectionRecorder recorder;
        EXPECT_THROW(set->erase(set->end()), std::out_of_range) << "empty: " << empty;
        EXPECT_TRUE(recorder.events().empty());
    }
    EXPECT_TRUE(set->empty());
}

TEST_F(SetContainmentTest, APlainReferenceSetKeepsNoContainer)
{
    // Replaces the fixture's containment set by one with the same owner and a plain reference
    // property, so a null container below can only come from the property.
    set = makeSet(owner.getImpl(), referenceProperty());
    SimulationSettings const member = element();

    set->insert(member);
    EXPECT_EQ(containerOf(member), nullptr);
    set->erase(set->begin());
    EXPECT_TRUE(set->empty());
}

TEST_F(SetContainmentTest, BasicOperationsLeaveTheContainerAlone)
{
    SimulationSettings const member = stored();
    SimulationSettings const loose = element();
    // The order matters: `member` is taken out, `loose` is put in, then the clear removes `loose`.
    // Afterwards `member` still names the owner although the set no longer holds it, and `loose`
    // never got a container. A caller of the basic forms has to keep the containers itself.
    std::vector<std::function<void()>> const basics{
        [&] { set->basicRemove(member); },
        [&] { set->basicAdd(loose); },
        [&] { set->basicClear(); },
    };
    for (auto const& basic : basics) {
        basic();
    }
    EXPECT_TRUE(set->empty());
    EXPECT_EQ(containerOf(member), owner.getImpl());
    EXPECT_EQ(containerOf(loose), nullptr);
}

} // namespace
} // namespace vel::test
