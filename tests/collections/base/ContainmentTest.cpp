// The other end of a collection: containment kept through the element-side
// entries (recorded for undo), and a two-way reference kept through the
// opposite end, in the order the shared rules give.

#include "tests/collections/base/support/CollectionTesting.hpp"

#include "collections/base/CollectionRules.hpp"
#include "tests/model/pattern/generated/Holder.hpp"
#include "tests/model/pattern/generated/MetaPackageHolders.hpp"

namespace vel::test {
namespace {

using E = CollectionEvent;

// Checks what a collection changes outside itself when a member enters or leaves. The first
// fixture has two bags in one model that share a containment property, and watches the member's
// link to its container; the second has a set whose members point back to its owner. A recorder
// logs the steps in order, from its construction on, and its optional probe notes whether the
// member was in the collection at that moment. Where undo matters, a transaction is left
// uncommitted or its storage is counted.
class ContainmentTest : public CollectionTest {
protected:
    static ModelElement handleOf(qd::zero::ElementHandle<Bag> const& bag) { return ModelElement(bag.getImpl()); }
    static qd::zero::ModelElementImpl* containerOf(ModelElement const& element) { return element->getContainer(); }

    // Declared before the bags because members are initialised in the order of their declaration
    // and both bags take this property.
    qd::zero::meta::Property containment = makeProperty({.containment = true});
    qd::zero::ElementHandle<Bag> first = Bag::create(model, containment);
    qd::zero::ElementHandle<Bag> second = Bag::create(model, containment);
    SimulationSettings member = newSettings();
};

TEST_F(ContainmentTest, TheContainerIsSetAfterTheMemberEntersAndClearedBeforeItLeaves)
{
    CollectionRecorder recorder;
    // The answer is stored with each record as inContainer. The cast is needed because a handle
    // takes a non-const element; the probe only looks it up.
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& element) {
        return first->items.contains(ModelElement(const_cast<qd::zero::ModelElementImpl*>(&element)));
    });
    first->items.insert(member);
    EXPECT_EQ(containerOf(member), first.getImpl());
    EXPECT_EQ(member->getContainmentProperty(), containment);
    first->items.erase(member);
    EXPECT_EQ(containerOf(member), nullptr);

    std::vector<CollectionRecord> const upkeep = containerChanges(recorder);
    // The records are indexed below, so any other number has to end the test here.
    ASSERT_EQ(upkeep.size(), 2u);
    EXPECT_EQ(upkeep[0].event, E::ContainerSet);
    EXPECT_EQ(upkeep[0].owner, first.getImpl());
    // True at both steps: the link is set when the member is already in the bag, and cleared while
    // it is still there.
    EXPECT_EQ(upkeep[0].inContainer, true);
    EXPECT_EQ(upkeep[1].event, E::ContainerCleared);
    EXPECT_EQ(upkeep[1].owner, first.getImpl());
    EXPECT_EQ(upkeep[1].inContainer, true);
}

TEST_F(ContainmentTest, AMemberContainedElsewhereLeavesItsOldContainerFirst)
{
    first->items.insert(member);
    // Created after the first insert, so that only the steps of the move are recorded.
    CollectionRecorder recorder;
    // Asks about the first bag at every step, also when the second bag is the one that reports.
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const&) { return first->items.contains(member); });
    second->items.insert(member);

    EXPECT_FALSE(first->items.contains(member));
    EXPECT_TRUE(second->items.contains(member));
    EXPECT_EQ(containerOf(member), second.getImpl());
    // The old container forgot the member before its container link moved on.
    std::vector<CollectionRecord> const links = containerChanges(recorder);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].event, E::ContainerCleared);
    EXPECT_EQ(links[0].owner, first.getImpl());
    // False here, but true when a member is simply erased: in a move the old bag drops the member
    // first and the link is cleared afterwards.
    EXPECT_EQ(links[0].inContainer, false);
    EXPECT_EQ(links[1].event, E::ContainerSet);
    EXPECT_EQ(links[1].owner, second.getImpl());
}

TEST_F(ContainmentTest, UndoRestoresBothContainersAndTheContainerLink)
{
    first->items.insert(member);
    {
        // Never committed: leaving the block undoes the move.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        second->items.insert(member);
        // Makes sure the move took place; otherwise the checks after the block would hold with
        // nothing undone.
        ASSERT_EQ(containerOf(member), second.getImpl());
    }
    EXPECT_TRUE(first->items.contains(member));
    EXPECT_FALSE(second->items.contains(member));
    EXPECT_EQ(containerOf(member), first.getImpl());
    EXPECT_EQ(member->getContainmentProperty(), containment);

    // Committed, the move is one change of each: both bags and the member.
    second->items.insert(member);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(lastChangeOf(handleOf(first)), nullptr);
    EXPECT_NE(lastChangeOf(handleOf(second)), nullptr);
    ASSERT_NE(lastChangeOf(member), nullptr);
    // The member's change keeps the container it came from, so the move can be traced back to the
    // first bag.
    EXPECT_EQ(lastChangeOf(member)->storage->oldContainer.getImpl(), first.getImpl());
}

TEST_F(ContainmentTest, EnteringTheSameContainerAgainChangesNothing)
{
    first->items.insert(member);
    CollectionRecorder recorder;
    // The transaction is open so that a recorded change would show in the storage count, which is
    // read before the commit.
    qd::zero::Transaction transaction = model->beginTransaction(true);
    // Calls the element-side entry directly, with the container and property the member already
    // has.
    first->_setContainedByThis(member, containment);
    EXPECT_EQ(recorder.count(E::ContainerSet) + recorder.count(E::ContainerCleared), 0u);
    EXPECT_EQ(model->storageCount(), 0u);
    transaction.commit();
}

TEST_F(ContainmentTest, OnlyAnOwnedContainmentCollectionKeepsContainers)
{
    struct Case {
        char const* name;
        bool owned;
        bool containment;
    };
    // Each case meets one of the two conditions and lacks the other: an owner without containment,
    // then containment without an owner. Neither may touch the container link.
    for (Case const c : {Case{"owned reference list", true, false}, Case{"detached containment copy", false, true}}) {
        SCOPED_TRACE(c.name);
        SettingsSet set(c.owned ? first.getImpl() : nullptr, makeProperty({.containment = c.containment}));
        SimulationSettings const element = newSettings();
        set.insert(element);
        EXPECT_EQ(containerOf(element), nullptr);
        set.erase(element);
    }
}

// A settings element that owns a collection of Holders whose opposite end is
// each Holder's `settings`.
class OppositeEndTest : public CollectionTest {
protected:
    // The property at the member's end; it is what makes a Holder's `settings` the opposite of the
    // set.
    static qd::zero::meta::Property const& settingsProperty()
    {
        return MetaPackageHolders::getInstance()->m_Holder_settings;
    }

    // Has to come before the set, which is built from its raw pointer; it is then also destroyed
    // after the set.
    SimulationSettings owner = newSettings();
    ProbeSet<Holder> holders{owner.getImpl(), makeProperty(), settingsProperty()};
    Holder holder = Holder::create(model, newId());
};

TEST_F(OppositeEndTest, TheOppositeEndRecordsTheOwnerOnEntryAndForgetsItOnExit)
{
    CollectionRecorder recorder;
    holders.insert(holder);
    EXPECT_EQ(holder->getSettings(), owner);
    // The link is kept at two places: the holder names its settings, and the owner knows the
    // holder under that property. Entry has to fill both and exit has to empty both.
    EXPECT_TRUE(owner->_inverseContainsThis(holder, settingsProperty()));

    holders.erase(holder);
    EXPECT_TRUE(holder->getSettings().isNull());
    EXPECT_FALSE(owner->_inverseContainsThis(holder, settingsProperty()));
    EXPECT_EQ(recorder.count(E::InverseAdded), 1u);
    EXPECT_EQ(recorder.count(E::InverseRemoved), 1u);
    // The property of this set is no containment, so keeping the opposite end must not set a
    // container as well.
    EXPECT_EQ(recorder.count(E::ContainerSet), 0u);
}

TEST_F(OppositeEndTest, TheSingleStepsReachTheElementsOwnEndAndAreRecorded)
{
    CollectionRecorder recorder;
    // Called without an insert, so that the step is seen by itself.
    qd::zero::rules::elementAddsOwner(holders, holder);
    EXPECT_EQ(holder->getSettings(), owner);
    qd::zero::rules::elementRemovesOwner(holders, holder);
    EXPECT_TRUE(holder->getSettings().isNull());
    // Compares the whole list, so an extra event or the reverse order would fail too.
    EXPECT_EQ(recorder.eventsOf(holders), (Events{E::InverseAdded, E::InverseRemoved}));

    // A detached copy keeps no other end.
    ProbeSet<Holder> detached(nullptr, makeProperty(), settingsProperty());
    qd::zero::rules::elementAddsOwner(detached, holder);
    qd::zero::rules::addOwnerToOppositeEnd(detached, holder);
    EXPECT_TRUE(holder->getSettings().isNull());
}

TEST_F(OppositeEndTest, AResolvedProxyEntersOnlyWhenItsOppositeEndHoldsTheOwner)
{
    Holder stranger = Holder::create(model, newId());
    // Gives the holder the owner at its own end. The stranger gets none, and that is the
    // difference resolveAll has to act on.
    holder->basicSetSettings(owner);
    // Makes a proxy that resolves to the given target: the model learns the target of the id
    // first, then a new Holder becomes a proxy with that id.
    auto proxyTo = [&](Holder const& target, std::u16string const& name) {
        Holder proxy = Holder::create(model, newId());
        qd::zero::ProxyId const id = localId(name);
        model->setProxyTarget(id, target);
        proxy->makeProxy(id);
        return proxy;
    };
    holders.addProxy(proxyTo(holder, u"h"));
    holders.addProxy(proxyTo(stranger, u"s"));
    holders.resolveAll();
    EXPECT_TRUE(holders.contains(holder));
    EXPECT_FALSE(holders.contains(stranger));
    // Both targets can be found, yet only the holder enters. The stranger's proxy is not dropped
    // but stays in the table, so its size goes from 2 to 1.
    EXPECT_EQ(holders.getProxyTable()->size(), 1u);
    // resolveLocal asks nothing of the opposite end.
    holders.resolveLocal();
    EXPECT_TRUE(holders.contains(stranger));
    // The stranger has entered although its settings are still null, and no proxy is left waiting.
    EXPECT_TRUE(holders.getProxyTable()->empty());
}

} // namespace
} // namespace vel::test
