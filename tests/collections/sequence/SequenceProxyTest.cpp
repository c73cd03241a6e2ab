// Proxies in a sequence: kept at their position, resolved there when read or
// when the framework asks, and replaced only by an acceptable result.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include "qd/zero/testing/ResolutionHook.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vel::test {
namespace {

using SequenceProxyTest = SequenceTest;

// The size counts stored handles and the values count resolved elements, so the two can differ:
// here 3 against 2. An index into getAllValues is therefore not a position in the sequence, as b
// is value 1 but is stored at 2.
TEST_F(SequenceProxyTest, UnresolvableProxyIsCountedStoredAndLeftOutOfTheValues)
{
    SimulationSettings const p = proxy();
    fill(list(), {a, p, b});
    EXPECT_FALSE(list().empty());
    EXPECT_EQ(adaptorOf(list()).genericSize(), 3u);

    std::vector<ModelElement> const values = list().getAllValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].getImpl(), a.getImpl());
    EXPECT_EQ(values[1].getImpl(), b.getImpl());
    EXPECT_EQ(contentsOf(list()), contentsOf({a, p, b})) << "the proxy stays stored at its position";
}

// Reading a position has a lasting effect, since c replaces the proxy at index 1. The replacement
// is reported as a resolution only, without an operation or a change announcement.
TEST_F(SequenceProxyTest, ReadResolvesTheProxyInPlace)
{
    fill(list(), {a, proxyResolvingTo(c)});
    CollectionRecorder recorder;
    EXPECT_EQ((list().begin() + 1).value().getImpl(), c.getImpl());
    EXPECT_EQ(contentsOf(list()), contentsOf({a, c}));
    EXPECT_EQ(recorder.count(CollectionEvent::ProxyResolved), 1u);
    EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u) << "resolving is no edit";
    EXPECT_EQ(recorder.count(CollectionEvent::Modifying), 0u);
}

// Pairs the four unacceptable targets with the five ways of reading, 20 cases in all. None may
// raise or replace the stored proxy. Through getAllValues the proxy is left out of the answer.
TEST_F(SequenceProxyTest, UnacceptableResultLeavesTheProxyWhereItWas)
{
    SimulationSettings const deadOne = dead();
    SimulationSettings const otherProxy = proxy();
    BehaviorType const otherClass = BehaviorType::create(model, newId());
    struct Case {
        char const* name;
        ModelElement target;
    };
    std::vector<Case> const cases = {
        {"resolves to nothing", ModelElement()},
        {"resolves to a dead element", deadOne},
        {"resolves to another proxy", otherProxy},
        {"resolves to an element of another class", otherClass},
    };
    std::vector<std::pair<char const*, std::function<void(SettingsSequence&)>>> const reads = {
        {"value", [](SettingsSequence& s) { (void)s.begin().value(); }},
        {"getAllValues", [](SettingsSequence& s) { EXPECT_TRUE(s.getAllValues().empty()); }},
        {"resolveAll", [](SettingsSequence& s) { s.resolveAll(); }},
        {"resolveLocal", [](SettingsSequence& s) { s.resolveLocal(); }},
        {"resolveAt", [](SettingsSequence& s) { s.resolveAt(&s.elements[0]); }},
    };
    for (Case const& each : cases) {
        for (auto const& [name, read] : reads) {
            SCOPED_TRACE(std::string(each.name) + ", " + name);
            // Sequence and proxy are made anew for each pair, so no read can profit from what an
            // earlier one did.
            auto sequence = makeSequence(owner.getImpl(), false);
            SimulationSettings const p = proxyResolvingTo(each.target);
            sequence->push_back(p);
            read(*sequence);
            EXPECT_EQ(contentsOf(*sequence), contentsOf({p}));
        }
    }
}

TEST_F(SequenceProxyTest, ResolveLocalLeavesProxiesIntoOtherModels)
{
    SimulationSettings const local = proxyResolvingTo(b);
    // Starts as an ordinary element and is turned into a proxy below, because its id has to name
    // another model.
    SimulationSettings const remote = element();
    qd::zero::ProxyId id;
    id.first = u"remote";
    id.second = u"#1";
    id.otherModel = u"elsewhere";
    remote->makeProxy(id);
    model->setProxyTarget(id, c); // it would resolve, if asked
    fill(list(), {remote, local});

    // The local proxy becomes b although it stands behind the remote one, so the walk has to pass
    // over the remote proxy and go on. The later resolveAll then replaces the remote one with c.
    list().resolveLocal();
    EXPECT_EQ(contentsOf(list()), contentsOf({remote, b}));

    list().resolveAll();
    EXPECT_EQ(contentsOf(list()), contentsOf({c, b}));
}

// The walk peeks at nowhere, toOther and first, finds the target at the third and stops, hence
// three peeks. The match is replaced by c in place; second also leads to c but stays a proxy, as
// do the two that did not match.
TEST_F(SequenceProxyTest, ContainsProxyToReplacesOnlyTheFirstProxyOfTheTarget)
{
    SimulationSettings const nowhere = proxyResolvingTo(ModelElement());
    SimulationSettings const toOther = proxyResolvingTo(b);
    SimulationSettings const first = proxyResolvingTo(c);
    SimulationSettings const second = proxyResolvingTo(c);
    fill(list(), {nowhere, toOther, first, a, second});
    CollectionRecorder recorder;

    EXPECT_TRUE(list().basicContainsProxyTo(c));
    EXPECT_EQ(contentsOf(list()), contentsOf({nowhere, toOther, c, a, second}));
    EXPECT_EQ(recorder.count(CollectionEvent::ProxyResolved), 0u) << "only peeked";
    EXPECT_EQ(recorder.count(CollectionEvent::ProxyPeeked), 3u);
    EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u);
    EXPECT_EQ(recorder.count(CollectionEvent::Modifying), 0u);

    // Without a match nothing is replaced, although several of the proxies passed on the way could
    // be resolved. The peek count is checked before this call because this search peeks as well.
    EXPECT_FALSE(list().basicContainsProxyTo(e)) << "no proxy resolves to e";
    EXPECT_EQ(contentsOf(list()), contentsOf({nowhere, toOther, c, a, second}));
}

// The proxy has a target and would match in an owned sequence. Without an owner the answer is
// false and the proxy stays as it is.
TEST_F(SequenceProxyTest, ContainsProxyToOfASequenceWithoutOwnerIsFalse)
{
    auto detached = makeSequence(nullptr, false);
    SimulationSettings const p = proxyResolvingTo(c);
    detached->basicAdd(p);
    EXPECT_FALSE(detached->basicContainsProxyTo(c));
    EXPECT_EQ(contentsOf(*detached), contentsOf({p}));
}

TEST_F(SequenceProxyTest, ReplaceProxyStoresTheResolvedElementWithItsUpkeep)
{
    SimulationSettings const p = proxyResolvingTo(c);
    owner->contained().push_back(a);
    owner->contained().push_back(p);
    CollectionRecorder recorder;
    // The contained list keeps the container of its elements. Storing c in the proxy's place must
    // therefore also make the owner c's container, although no operation is opened and no change
    // is announced.
    owner->contained().replaceProxy(c, 1);
    EXPECT_EQ(contentsOf(owner->contained()), contentsOf({a, c}));
    EXPECT_EQ(c->getContainer(), owner.getImpl());
    EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u);
    EXPECT_EQ(recorder.count(CollectionEvent::Modifying), 0u);
}

// With a valid index, an unacceptable element is ignored and the proxy stays. This holds for an
// element of another class too, where genericReplace would raise. An index out of range raises
// instead.
TEST_F(SequenceProxyTest, ReplaceProxyWithAnEmptyOrDeadElementChangesNothing)
{
    SimulationSettings const p = proxy();
    fill(list(), {p});
    for (SimulationSettings const& refused : {SimulationSettings(), dead()}) {
        list().replaceProxy(refused, 0);
        EXPECT_EQ(contentsOf(list()), contentsOf({p}));
    }
    list().replaceProxy(BehaviorType::create(model, newId()), 0);
    EXPECT_EQ(contentsOf(list()), contentsOf({p})) << "an element of another class takes no place";
}

// Reads walk a long list chunk by chunk; a proxy anywhere in it, at a chunk's
// edge too, is resolved at its own position and the walk goes on after it.
TEST_F(SequenceProxyTest, ProxiesAcrossALongListAreResolvedInPlaceInListOrder)
{
    constexpr std::size_t length = 80;
    // Covers both ends of the list and the neighbours around 32 and 64. The positions must stay in
    // ascending order, because proxiesIn follows this order to produce the expected list order.
    std::vector<std::size_t> const proxyPositions = {0, 31, 32, 33, 63, 64, 79};
    // Both are also proxy positions, so of the seven proxies five resolve and two stay stored.
    std::vector<std::size_t> const unresolvable = {32, 64};
    // Fills two parallel vectors: what is pushed at each index, and what must be there after
    // resolving. At 5 both hold the same element; at 31 the first holds a proxy and the second its
    // target; at 32 both hold the same proxy, as it cannot be resolved.
    auto const build = [&](std::vector<SimulationSettings>& stored, std::vector<SimulationSettings>& resolved) {
        stored.clear();
        resolved.clear();
        for (std::size_t i = 0; i < length; ++i) {
            bool const isProxy = std::count(proxyPositions.begin(), proxyPositions.end(), i) != 0;
            bool const resolves = std::count(unresolvable.begin(), unresolvable.end(), i) == 0;
            SimulationSettings const target = element();
            stored.push_back(!isProxy ? target : resolves ? proxyResolvingTo(target) : proxy());
            resolved.push_back(resolves ? target : stored.back());
        }
    };
    // With the flag set, handles that are still proxies are dropped, which gives the 78 values
    // expected from getAllValues. Without it all 80 stored handles are expected.
    auto const impls = [](std::vector<SimulationSettings> const& elements, bool withoutUnresolvable) {
        Contents contents;
        for (SimulationSettings const& each : elements) {
            if (!withoutUnresolvable || !each->isProxy()) {
                contents.push_back(each.getImpl());
            }
        }
        return contents;
    };
    // The proxies stored, in list order; and those the framework is asked
    // to resolve, in the order asked.
    auto const proxiesIn = [&](std::vector<SimulationSettings> const& elements) {
        Contents proxies;
        for (std::size_t const position : proxyPositions) {
            proxies.push_back(elements[position].getImpl());
        }
        return proxies;
    };
    Contents asked;
    // Stays in force until the end of the test and records each proxy as its resolution is
    // requested, including the two that do not resolve.
    qd::zero::testing::ScopedResolutionHook const recordOrder(
        [&](qd::zero::ReferenceCollection const&, ModelElement const& proxy) { asked.push_back(proxy.getImpl()); });
    std::vector<SimulationSettings> stored;
    std::vector<SimulationSettings> resolved;

    build(stored, resolved);
    auto sequence = makeSequence(owner.getImpl(), false);
    for (SimulationSettings const& each : stored) {
        sequence->push_back(each);
    }
    // Discards whatever was recorded while the sequence was filled, so the comparison covers this
    // one read.
    asked.clear();
    std::vector<ModelElement> const values = sequence->getAllValues();
    EXPECT_EQ(asked, proxiesIn(stored)) << "getAllValues resolves each proxy once, in list order";
    Contents valueImpls;
    for (ModelElement const& each : values) {
        valueImpls.push_back(each.getImpl());
    }
    EXPECT_EQ(valueImpls, impls(resolved, true)) << "getAllValues";
    EXPECT_EQ(contentsOf(*sequence), impls(resolved, false)) << "getAllValues left the resolved in place";

    // The first read has replaced the proxies that could be resolved, so resolveAll needs new
    // proxies in a new sequence.
    build(stored, resolved);
    sequence = makeSequence(owner.getImpl(), false);
    for (SimulationSettings const& each : stored) {
        sequence->push_back(each);
    }
    asked.clear();
    sequence->resolveAll();
    EXPECT_EQ(asked, proxiesIn(stored)) << "resolveAll resolves each proxy once, in list order";
    EXPECT_EQ(contentsOf(*sequence), impls(resolved, false)) << "resolveAll";
    // Membership and positions past the first chunk.
    EXPECT_TRUE(sequence->contains(resolved[70]));
    // Resolving keeps each element at its index, so the target that was at 70 in the list as built
    // is still found at 70.
    EXPECT_EQ(adaptorOf(*sequence).genericIndexOf(resolved[70]), 70);
    EXPECT_EQ(adaptorOf(*sequence).genericIndexOf(resolved[64]), 64) << "a stored proxy is found where it is";
    EXPECT_FALSE(sequence->contains(resolved[64])) << "but never contained";
    EXPECT_FALSE(sequence->contains(element()));

    // The framework's look-up finds a proxy far down the list.
    build(stored, resolved);
    sequence = makeSequence(owner.getImpl(), false);
    for (SimulationSettings const& each : stored) {
        sequence->push_back(each);
    }
    // The proxy of this target is the last handle, so the search has to pass the six proxies
    // before it. Only the match at 79 is replaced; the one at 63 remains a proxy even though it
    // has a target.
    EXPECT_TRUE(sequence->basicContainsProxyTo(resolved[79]));
    EXPECT_EQ(sequence->getAllValuesAndProxies()[79].getImpl(), resolved[79].getImpl());
    EXPECT_TRUE(sequence->getAllValuesAndProxies()[63]->isProxy()) << "proxies before it stay";
}

// Resolving can run code that changes the sequence, so a read has to check its position or range
// again afterwards. Reading a single position then raises std::out_of_range because index 0 is
// gone, while the walks over the whole list end normally with nothing left to visit.
TEST_F(SequenceProxyTest, ResolutionThatEmptiesTheSequenceIsNoReadOutside)
{
    SimulationSettings const p = proxyResolvingTo(c);
    std::vector<std::pair<char const*, std::function<void()>>> const reads = {
        {"value", [&] { EXPECT_THROW((void)list().begin().value(), std::out_of_range); }},
        {"getAllValues", [&] { EXPECT_TRUE(list().getAllValues().empty()); }},
        {"resolveAll", [&] { list().resolveAll(); }},
        {"genericAt", [&] { EXPECT_THROW((void)adaptorOf(list()).genericAt(0), std::out_of_range); }},
    };
    for (auto const& [name, read] : reads) {
        SCOPED_TRACE(name);
        // The hook of the round before has emptied the list, so p is again the only handle and
        // sits at position 0.
        fill(list(), {p});
        // The framework may load and notify while it resolves, and so reach
        // back into the very sequence that asked.
        qd::zero::testing::ScopedResolutionHook hook(
            [&](qd::zero::ReferenceCollection const&, ModelElement const&) { list().basicClear(); });
        read();
        EXPECT_TRUE(list().empty());
    }
}

} // namespace
} // namespace vel::test
