// Resolution through the proxy table: what may take a proxy's place, which
// entries each entry point visits, and resolution that calls back into the
// collection while it walks the table.

#include "tests/collections/base/support/CollectionTesting.hpp"

#include "qd/zero/testing/ResolutionHook.hpp"

#include <functional>
#include <string>

namespace vel::test {
namespace {

using E = CollectionEvent;
using qd::zero::testing::ScopedResolutionHook;

// The bag's set is built on a containment property, so a test can see from an element's container
// whether the other end was kept.
class ProxyResolutionTest : public CollectionTest {
protected:
    SettingsSet& set() { return bag->items; }

    // Finds the entry by identity and then compares the handle, so another proxy filed under an
    // equal identity does not count. A set without a table files nothing.
    bool filed(SettingsSet const& items, ModelElement const& proxy) const
    {
        auto const* table = items.getProxyTable();
        if (!table) {
            return false;
        }
        auto const found = table->find(*proxy->getProxyId());
        return found != table->end() && found->second == proxy;
    }
    bool filed(ModelElement const& proxy) { return filed(set(), proxy); }

    // The handle outlives the destroy call, which gives the tests an element that is neither empty
    // nor valid.
    SimulationSettings dead()
    {
        SimulationSettings element = newSettings();
        element->destroy();
        return element;
    }

    // Declared before the bag because members are initialized in this order and the bag is created
    // from it.
    qd::zero::meta::Property containment = makeProperty({.containment = true});
    qd::zero::ElementHandle<Bag> bag = Bag::create(model, containment);
};

// Offers replaceProxy one candidate per case for a proxy that is already filed. Each refused
// candidate misses a condition of the accepted one, and a refusal must leave the proxy in the
// table and the candidate out of the set.
TEST_F(ProxyResolutionTest, ReplaceProxyTakesOnlyAValidElementOfTheClassFiledUnderItsPersistentIdentity)
{
    struct Case {
        char const* name;
        // Receives the identity of the filed proxy, so a case can tie its candidate to that
        // identity or leave it unrelated.
        std::function<ModelElement(qd::zero::ProxyId const&)> resolved;
        bool taken;
    };
    Case const cases[] = {
        {"matching identity",
         [this](qd::zero::ProxyId const& id) {
             SimulationSettings const element = newSettings();
             model->setProxyTarget(id, element);
             return ModelElement(element);
         },
         true},
        {"other identity", [this](qd::zero::ProxyId const&) { return ModelElement(newSettings()); },
         false},
        {"empty handle", [](qd::zero::ProxyId const&) { return ModelElement(); }, false},
        {"dead element",
         [this](qd::zero::ProxyId const& id) {
             // Given the matching identity by hand, so that being destroyed is what rules it out
             // and not a wrong identity.
             SimulationSettings const element = dead();
             element->setPersistentProxyId(id);
             return ModelElement(element);
         },
         false},
        {"the proxy itself", [this](qd::zero::ProxyId const& id) { return ModelElement(proxyFor(id)); },
         false},
        {"another class",
         [this](qd::zero::ProxyId const& id) {
             // Made the target of the identity just like the accepted element, so its class is
             // what stands in the way.
             BehaviorType const element = BehaviorType::create(model, newId());
             model->setProxyTarget(id, element);
             return ModelElement(element);
         },
         false},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set, so each needs an identity of its own: n = 0 gives "ra", n = 1
        // gives "rb", and the sixth case gets "rf".
        qd::zero::ProxyId const id = localId(u"r" + std::u16string(1, static_cast<char16_t>(u'a' + n++)));
        SimulationSettings const proxy = proxyFor(id);
        set().addProxy(proxy);
        ModelElement const resolved = c.resolved(id);

        CollectionRecorder recorder;
        set().replaceProxy(resolved, 7);
        // The two checks mirror each other: an accepted element replaces the proxy, a refused one
        // changes neither side. The empty handle is also passed to contains, which has to answer
        // false.
        EXPECT_EQ(filed(proxy), !c.taken);
        EXPECT_EQ(set().contains(resolved), c.taken);
        // Putting the element in the proxy's place is not recorded as an edit, so no change
        // bracket may appear.
        EXPECT_EQ(recorder.count(E::OperationOpened) + recorder.count(E::Modifying), 0u);
        if (c.taken) {
            // The other end is kept as for any entering elemen
            EXPECT_EQ(resolved->getContainer(), bag.getImpl());
        }
    }
}

// When the target is already a member, moving it in would store it twice. The entry points
// therefore leave the set as it is, and the proxy keeps its place in the table.
TEST_F(ProxyResolutionTest, AProxyThatResolvesToAStoredElementKeepsItsEntryAtEveryEntryPoint)
{
    struct Case {
        char const* name;
        std::function<void(SettingsSet&, ModelElement const&)> resolve;
    };
    Case const cases[] = {
        {"resolveAll", [](SettingsSet& items, ModelElement const&) { items.resolveAll(); }},
        {"resolveLocal", [](SettingsSet& items, ModelElement const&) { items.resolveLocal(); }},
        {"replaceProxy", [](SettingsSet& items, ModelElement const& target) { items.replaceProxy(target, 0); }},
        {"basicContainsProxyTo",
         [](SettingsSet& items, ModelElement const& target) { EXPECT_FALSE(items.basicContainsProxyTo(target)); }},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationSettings const stored = newSettings();
        set().insert(stored);
        // Filed after its target is stored, under "sa" to "sd" in turn. Earlier cases leave their
        // elements and proxies behind, so the later walks pass over those entries as well.
        SimulationSettings const proxy =
            proxyResolvingTo(stored, u"s" + std::u16string(1, static_cast<char16_t>(u'a' + n++)));
        set().addProxy(proxy);
        // Proxies are not part of getAllValues, so this counts elements alone: 1 in the first
        // case, 4 in the last. The resolution must not change it.
        std::size_t const members = set().getAllValues().size();

        c.resolve(set(), stored);
        EXPECT_TRUE(filed(proxy));
        EXPECT_EQ(set().getAllValues().size(), members);
    }
}

// Runs one new proxy per case through resolveAll. What cannot take a proxy's place stays filed, so
// the table grows from case to case and the later walks meet the leftovers again.
TEST_F(ProxyResolutionTest, ResolveAllMovesWhatResolvesToAValidElementAndLeavesTheRest)
{
    struct Case {
        char const* name;
        std::function<ModelElement()> target; // null: no target set
        bool moved;
    };
    Case const cases[] = {
        {"live element", [this]() { return ModelElement(newSettings()); }, true},
        {"nothing known", nullptr, false},
        {"empty handle", []() { return ModelElement(); }, false},
        {"dead element", [this]() { return ModelElement(dead()); }, false},
        {"another proxy", [this]() { return ModelElement(proxyFor(localId(u"beyond"))); }, false},
        {"another class", [this]() { return ModelElement(BehaviorType::create(model, newId())); },
         false},
    };
    int n = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        qd::zero::ProxyId const id = localId(u"t" + std::u16string(1, static_cast<char16_t>(u'a' + n++)));
        // Stays empty both when no target is known and when the known target is the empty handle;
        // only the second is registered with the model.
        ModelElement const target = c.target ? c.target() : ModelElement();
        if (c.target) {
            model->setProxyTarget(id, target);
        }
        SimulationSettings const proxy = proxyFor(id);
        set().addProxy(proxy);

        CollectionRecorder recorder;
        set().resolveAll();
        EXPECT_EQ(filed(proxy), !c.moved);
        // The null test keeps an empty target from being looked up; for such a case the whole
        // expression is false, which matches moved.
        EXPECT_EQ(!target.isNull() && set().contains(target), c.moved);
        // One resolution is recorded for each entry walked. The size is read after the walk, so a
        // moved entry is added back. The first case has 0 left plus 1 moved, which is 1; the
        // second has 1 left; the sixth has 5 left.
        EXPECT_EQ(recorder.count(E::ProxyResolved), set().getProxyTable()->size() + (c.moved ? 1 : 0));
        EXPECT_EQ(recorder.count(E::OperationOpened) + recorder.count(E::Modifying), 0u);
        EXPECT_EQ(recorder.count(E::ContainerSet), 0u); // resolution keeps no other end
    }
}

// Sends the same two proxies through a set without an owner and then through the bag's set. In
// both, resolveLocal takes the local one and leaves the one into another model; resolveAll takes
// the remaining one only where there is an owner.
TEST_F(ProxyResolutionTest, ResolveLocalLeavesOtherModelsAndADetachedCopyResolvesOnlyThatWay)
{
    SimulationSettings const near = newSettings();
    SimulationSettings const far = newSettings();
    model->setProxyTarget(localId(u"near"), near);
    model->setProxyTarget(remoteId(u"far"), far);
    SimulationSettings const local = proxyFor(localId(u"near"));
    SimulationSettings const remote = proxyFor(remoteId(u"far"));

    SettingsSet detached(nullptr, makeProperty());
    detached.basicAddWithProxy(local);
    detached.basicAddWithProxy(remote);
    detached.resolveAll(); // no owner: nothing
    EXPECT_TRUE(detached.empty());
    detached.resolveLocal(); // through the proxy's own model
    EXPECT_TRUE(detached.contains(near));
    EXPECT_TRUE(filed(detached, remote));

    set().addProxy(local);
    set().addProxy(remote);
    set().resolveLocal();
    EXPECT_TRUE(set().contains(near));
    EXPECT_TRUE(filed(remote));
    set().resolveAll();
    EXPECT_TRUE(set().contains(far));
    EXPECT_TRUE(set().getProxyTable()->empty());
}

// Despite its name the call is more than a question: on a match it moves the target into the set
// and withdraws the proxy. Without a match it leaves every entry in place.
TEST_F(ProxyResolutionTest, BasicContainsProxyToTakesOneProxyOfTheTargetAndNeverMatchesAnEmptyAnswer)
{
    SimulationSettings const target = newSettings();
    SimulationSettings const toTarget = proxyResolvingTo(target, u"target");
    // Its answer is the empty handle, which would equal an empty argument if the two were simply
    // compared.
    SimulationSettings const toNothing = proxyResolvingTo(ModelElement(), u"nothing");
    set().addProxy(toTarget);
    set().addProxy(toNothing);

    CollectionRecorder recorder;
    EXPECT_FALSE(set().basicContainsProxyTo(ModelElement()));
    EXPECT_FALSE(set().basicContainsProxyTo(newSettings()));
    // Two misses, one with an empty handle and one with an unrelated element, have cost no entry.
    EXPECT_EQ(set().getProxyTable()->size(), 2u);
    EXPECT_TRUE(set().basicContainsProxyTo(target));
    EXPECT_TRUE(set().contains(target));
    EXPECT_FALSE(filed(toTarget));
    EXPECT_TRUE(filed(toNothing));
    EXPECT_EQ(recorder.count(E::ProxyResolved), 0u); // only what the framework already holds
    EXPECT_GT(recorder.count(E::ProxyPeeked), 0u);
    EXPECT_EQ(recorder.count(E::OperationOpened) + recorder.count(E::Modifying), 0u);
}

// What a resolution may do to the collection that asked, while it walks the table.
struct Reentry {
    char const* name;
    std::function<void(SettingsSet&, ModelElement const& proxy)> act;
};

// Runs the same body through both walks: the parameter true picks resolveAll, false picks
// resolveLocal.
class ReentryTest : public ProxyResolutionTest, public ::testing::WithParamInterface<bool> {
protected:
    void resolve() { GetParam() ? set().resolveAll() : set().resolveLocal(); }
};

// The first resolution of a walk triggers one change to the very set being walked. A walk that
// relied on its iterator, its table or its entry surviving the callback would break in one of
// these cases.
TEST_P(ReentryTest, ResolutionThatCallsBackIntoTheTableLeavesItConsistent)
{
    Reentry const cases[] = {
        {"withdraws the proxy being resolved",
         [](SettingsSet& items, ModelElement const& proxy) {
             items.removeProxy(qd::zero::handleCast<SimulationSettings>(proxy));
         }},
        {"files enough proxies to rehash the table",
         [this](SettingsSet& items, ModelElement const&) {
             // The 64 identities differ in their last character, so with the three already filed
             // the table can reach 67 entries. Rehashing an unordered table invalidates the
             // iterators into it.
             for (int i = 0; i < 64; ++i) {
                 items.addProxy(proxyFor(localId(u"new" + std::u16string(1, static_cast<char16_t>(u'A' + i)))));
             }
         }},
        {"replaces the table by none",
         [this](SettingsSet& items, ModelElement const&) {
             // The source has no table, and copying from such a set leaves the target without one,
             // so the walk loses the table itself and not just an entry.
             items.basicCopyValues(SettingsSet(nullptr, makeProperty()));
         }},
        {"hands the resolved element over itself",
         [this](SettingsSet& items, ModelElement const& proxy) {
             // Does the walk's own work ahead of it: by the time the callback returns the element
             // may be a member already, and the walk must not add it a second time.
             items.replaceProxy(model->peekResolveProxy(*proxy.getImpl(), proxy), 0);
         }},
    };
    for (Reentry const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bag per case keeps the leftovers of one callback out of the next; the hook
        // reaches it through set().
        auto const owner = Bag::create(model, makeProperty());
        bag = owner;
        std::vector<SimulationSettings> targets;
        std::vector<SimulationSettings> proxies;
        for (char16_t name : std::u16string(u"abc")) {
            targets.push_back(newSettings());
            // The first three letters of the case name go in front, so the cases do not share
            // identities: "wita", "witb" and "witc" for the first, "fila" and so on for the
            // second. Case names have to differ in those letters.
            proxies.push_back(proxyResolvingTo(targets.back(), std::u16string(c.name, c.name + 3) + name));
            set().addProxy(proxies.back());
        }
        bool fired = false;
        ScopedResolutionHook hook([&](qd::zero::ReferenceCollection const&, ModelElement const& proxy) {
            if (!fired) {
                // Set before the callback acts, so a resolution started from inside it does not
                // run the change again.
                fired = true;
                c.act(set(), proxy);
            }
        });
        resolve();
        // Without this a walk that resolved nothing would pass the checks below untested.
        ASSERT_TRUE(fired);

        // No element twice; whatever left the table either resolved into the
        // collection or was taken away; whatever stayed is a proxy.
        std::vector<ModelElement> const members = set().getAllValues();
        // At most one, not exactly one: a proxy that was withdrawn, or lost with its table, may
        // leave its target outside the set.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            EXPECT_LE(std::count(members.begin(), members.end(), targets[i]), 1);
            if (set().contains(targets[i])) {
                EXPECT_FALSE(filed(proxies[i]));
            }
        }
        // Each entry of the full snapshot is either a proxy or a member. A proxy counted as a
        // member, or an element the set does not know, fails here.
        for (ModelElement const& element : set().getAllValuesAndProxies()) {
            EXPECT_EQ(element->isProxy(), !set().contains(element));
        }
    }
}

// The walk's name replaces the bare parameter value in the test names.
INSTANTIATE_TEST_SUITE_P(EntryPoints, ReentryTest, ::testing::Bool(),
                         [](auto const& info) { return info.param ? "resolveAll" : "resolveLocal"; });

} // namespace
} // namespace vel::test
