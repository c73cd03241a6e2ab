// Filing and withdrawing proxies, the other-model rule, the snapshot with
// proxies, copying and clearing the table.

#include "tests/collections/base/support/CollectionTesting.hpp"

namespace vel::test {
namespace {

using E = CollectionEvent;
using Bracket = Events;

// What a single filing or withdrawal records. Comparing with the whole list also rules out a
// second bracket and any further event.
Bracket const oneBracket{E::OperationOpened, E::Modifying, E::OperationCommitted};

// Works on a set whose property has the default settings; tests that need other settings make a
// bag of their own.
class ProxyTableTest : public CollectionTest {
protected:
    SettingsSet& set() { return bag->items; }

    // The handle filed under `id`, or an empty one.
    ModelElement filedUnder(qd::zero::ProxyId const& id)
    {
        // The table is made on demand, so a null pointer means that no proxy has been filed yet.
        auto const* table = set().getProxyTable();
        if (!table) {
            return {};
        }
        auto const found = table->find(id);
        return found == table->end() ? ModelElement() : ModelElement(found->second);
    }

    qd::zero::ElementHandle<Bag> bag = Bag::create(model, makeProperty());
};

// Files two handles with equal identities. The second finds the entry taken and changes nothing,
// yet it is bracketed like the first, so the events show two brackets for one entry.
TEST_F(ProxyTableTest, TheFirstProxyCreatesTheTableAndAnEqualIdentityKeepsTheFirstHandle)
{
    EXPECT_EQ(set().getProxyTable(), nullptr);
    SimulationSettings const first = proxyFor(localId(u"x"));
    SimulationSettings const second = proxyFor(localId(u"x"));

    CollectionRecorder recorder;
    set().addProxy(first);
    set().addProxy(second);
    EXPECT_EQ(recorder.eventsOf(set()), (Events{E::OperationOpened, E::Modifying, E::OperationCommitted,
                                                E::OperationOpened, E::Modifying, E::OperationCommitted}));
    ASSERT_NE(set().getProxyTable(), nullptr);
    EXPECT_EQ(set().getProxyTable()->size(), 1u);
    // The entry still holds the first handle; the second has not replaced it.
    EXPECT_EQ(filedUnder(localId(u"x")), first);
    EXPECT_FLOAT_EQ(set().getProxyTable()->max_load_factor(), 1.0f);
    // Filed proxies are no members.
    EXPECT_TRUE(set().empty());
    // The generic interface has to agree with the set itself, or code that goes through it would
    // take proxies for members.
    EXPECT_EQ(set().getGenericInterface()->genericSize(), 0u);
    EXPECT_FALSE(set().getGenericInterface()->genericContains(first));
}

// The other model takes no part in the hash, so both keys hash alike and equality alone keeps them
// apart.
TEST_F(ProxyTableTest, IdentitiesThatDifferOnlyInTheOtherModelAreTwoEntries)
{
    set().addProxy(proxyFor(localId(u"x")));
    set().addProxy(proxyFor(remoteId(u"x")));
    EXPECT_EQ(set().getProxyTable()->size(), 2u);
}

// Goes through the four combinations of the property's flag and the kind of proxy. Only a proxy
// into another model under a forbidding property is refused; the other three are filed by insert
// and stay out of the members.
TEST_F(ProxyTableTest, APropertyThatForbidsOtherModelsRefusesOnlyProxiesIntoThem)
{
    struct Case {
        char const* name;
        bool forbidden;
        bool remote;
        bool refused;
    };
    for (Case const c : {Case{"forbidden, other model", true, true, true}, Case{"forbidden, local", true, false, false},
                         Case{"allowed, other model", false, true, false}, Case{"allowed, local", false, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new owner per case means a table found afterwards was made by this case.
        auto const owner = Bag::create(model, makeProperty({.crossModelForbidden = c.forbidden}));
        SettingsSet& items = owner->items;
        SimulationSettings const proxy = proxyFor(c.remote ? remoteId(u"y") : localId(u"y"));
        CollectionRecorder recorder;
        if (c.refused) {
            expectMessage("CannotCreateCrossModelAssociation", [&] { items.insert(proxy); });
            // The refusal comes before anything is touched: no table has been made and no bracket
            // opened.
            EXPECT_EQ(items.getProxyTable(), nullptr);
            EXPECT_TRUE(recorder.eventsOf(items).empty());
        } else {
            items.insert(proxy);
            ASSERT_NE(items.getProxyTable(), nullptr);
            EXPECT_EQ(items.getProxyTable()->size(), 1u);
        }
        EXPECT_TRUE(items.empty());
    }
}

// Covers removal without a table, of an unknown identity, and through a different handle with the
// same identity.
TEST_F(ProxyTableTest, RemovalWithdrawsByIdentityAndBracketsOnceThereIsATable)
{
    SimulationSettings const filed = proxyFor(localId(u"x"));
    SimulationSettings const sameIdentity = proxyFor(localId(u"x"));
    SimulationSettings const unfiled = proxyFor(localId(u"z"));

    CollectionRecorder recorder;
    set().removeProxy(filed); // no table: nothing opened
    EXPECT_TRUE(recorder.eventsOf(set()).empty());

    set().addProxy(filed);
    // Drops the events of the filing, so that the next comparison sees the removal alone.
    recorder.clear();
    set().removeProxy(unfiled);
    // Once a table exists the bracket is recorded even though the identity is not in it and no
    // entry goes.
    EXPECT_EQ(recorder.eventsOf(set()), oneBracket);
    EXPECT_EQ(set().getProxyTable()->size(), 1u);

    set().removeProxy(sameIdentity); // the stored handle is not compared
    // The last entry is gone but the table stays, now empty; it does not return to null.
    EXPECT_TRUE(set().getProxyTable()->empty());
}

// Calls the proxy operations on a set that has a member but no table. They must record nothing,
// and none of them may create a table in passing.
TEST_F(ProxyTableTest, WithoutProxiesTheProxyEntriesDoNothing)
{
    SimulationSettings const member = newSettings();
    set().insert(member);
    CollectionRecorder recorder;
    set().removeProxy(proxyFor(localId(u"x")));
    set().replaceProxy(member, 0);
    set().resolveAll();
    set().resolveLocal();
    EXPECT_FALSE(set().basicContainsProxyTo(member));
    EXPECT_TRUE(recorder.eventsOf(set()).empty());
    // With no proxies filed, both snapshots have the same content.
    EXPECT_EQ(set().getAllValuesAndProxies(), set().getAllValues());
    EXPECT_EQ(set().getProxyTable(), nullptr);
}

// Both go in through insert, which files the proxy in the table and the element among the members.
// Their places in the full snapshot follow from that.
TEST_F(ProxyTableTest, TheSnapshotWithProxiesListsThemAfterTheElements)
{
    SimulationSettings const member = newSettings();
    SimulationSettings const proxy = proxyFor(localId(u"x"));
    set().insert(member);
    set().insert(proxy);
    EXPECT_EQ(set().getAllValues(), (std::vector<ModelElement>{member}));
    EXPECT_EQ(set().getAllValuesAndProxies(), (std::vector<ModelElement>{member, proxy}));
}

TEST_F(ProxyTableTest, BasicAddWithProxyFilesAProxyWithoutTheModelCheckAndAddsAnythingElse)
{
    Model other = Model::create();
    // Belongs to a second model, unlike the set's owner, so filing it shows that basicAddWithProxy
    // does not compare models.
    SimulationSettings const foreignProxy = SimulationSettings::create(other, newId());
    foreignProxy->makeProxy(localId(u"f"));
    SimulationSettings const member = newSettings();
    set().basicAddWithProxy(foreignProxy);
    set().basicAddWithProxy(member);
    EXPECT_EQ(filedUnder(localId(u"f")), foreignProxy);
    EXPECT_EQ(set().getAllValues(), (std::vector<ModelElement>{member}));
}

// Checks both ways of copying, first from a source with a table, then from one without. The result
// must match the source each time, whatever the copy held before.
TEST_F(ProxyTableTest, CopyingTakesTheTableAlongOrLeavesNone)
{
    SimulationSettings const member = newSettings();
    SimulationSettings const proxy = proxyFor(localId(u"x"));
    SettingsSet withTable(nullptr, makeProperty());
    withTable.basicAdd(member);
    withTable.basicAddWithProxy(proxy);
    SettingsSet withoutTable(nullptr, makeProperty());

    struct Case {
        char const* name;
        bool throughCopyContents;
    };
    for (Case const c : {Case{"basicCopyValues", false}, Case{"copyContents", true}}) {
        SCOPED_TRACE(c.name);
        SettingsSet copy(nullptr, makeProperty());
        auto copyFrom = [&](SettingsSet const& source) {
            c.throughCopyContents ? copy.copyContents(source) : copy.basicCopyValues(source);
        };
        copyFrom(withTable);
        EXPECT_EQ(copy.getAllValues(), (std::vector<ModelElement>{member}));
        ASSERT_NE(copy.getProxyTable(), nullptr);
        // Equal content in a table of its own: sharing the source's table would let a change to
        // one set show in the other.
        ASSERT_NE(copy.getProxyTable(), withTable.getProxyTable());
        EXPECT_EQ(*copy.getProxyTable(), *withTable.getProxyTable());

        // Copied over the previous result on purpose. The copy already has a member and a table,
        // and both have to go.
        copyFrom(withoutTable);
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(copy.getProxyTable(), nullptr);
    }
    // The copy counted its own handles: the source may go first.
    auto copy = std::make_unique<SettingsSet>(nullptr, makeProperty());
    {
        // Ends with this block, before the copy is read. A copy that merely pointed into the
        // source's table would be left dangling.
        SettingsSet source(nullptr, makeProperty());
        source.basicAddWithProxy(proxyFor(localId(u"gone")));
        copy->basicCopyValues(source);
    }
    EXPECT_TRUE(copy->getAllValuesAndProxies().front()->isProxy());
}

// The two clears split the work: basicClear drops the members and leaves the proxies,
// clearProxyTable drops the proxies.
TEST_F(ProxyTableTest, ClearingEmptiesTheTableButKeepsItWhileTheBasicClearKeepsTheEntries)
{
    set().insert(newSettings());
    set().insert(proxyFor(localId(u"x")));
    set().basicClear();
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(set().getProxyTable()->size(), 1u);

    CollectionRecorder recorder;
    set().clearProxyTable();
    // Clearing the table records nothing, unlike removeProxy, which opens a bracket.
    EXPECT_TRUE(recorder.eventsOf(set()).empty());
    // The table remains as an empty one, so a later check for null does not tell whether any
    // proxies are filed.
    ASSERT_NE(set().getProxyTable(), nullptr);
    EXPECT_TRUE(set().getProxyTable()->empty());
}

} // namespace
} // namespace vel::test
