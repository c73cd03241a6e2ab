// The change brackets of the basic operations and erasing, and the upkeep of
// the container on a composite sequence.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include <functional>
#include <vector>

namespace vel::test {
namespace {

using Events = std::vector<CollectionEvent>;

using SequenceUpkeepTest = SequenceTest;

// Each case starts from {a, b, a} and checks two things: which events the call records, and that a
// still names the owner as its container, even after basicRemove or basicClear took it out of the
// sequence.
TEST_F(SequenceUpkeepTest, BasicOperationsRunTheirOwnBrackets)
{
    struct Case {
        char const* name;
        std::function<void(SettingsSequence&)> call;
        Events events;
        Contents after;
    };
    // The brackets differ by operation. An absent element gives no event at all, basicClear
    // announces the change without opening an operation, and the other two run open, modifying,
    // commit. Removing a from {a, b, a} takes the front one and leaves {b, a}.
    std::vector<Case> const cases = {
        {"basicRemove of an absent element", [&](SettingsSequence& s) { s.basicRemove(c); }, {},
         contentsOf({a, b, a})},
        {"basicRemove: the first occurrence",
         [&](SettingsSequence& s) { s.basicRemove(a); },
         {CollectionEvent::OperationOpened, CollectionEvent::Modifying, CollectionEvent::OperationCommitted},
         contentsOf({b, a})},
        {"basicClear", [](SettingsSequence& s) { s.basicClear(); }, {CollectionEvent::Modifying}, {}},
        {"basicAdd",
         [&](SettingsSequence& s) { s.basicAdd(a); },
         {CollectionEvent::OperationOpened, CollectionEvent::Modifying, CollectionEvent::OperationCommitted},
         contentsOf({a, b, a, a})},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        // On the composite sequence too: the basic operations keep no other end.
        SettingsSequence& s = owner->contained();
        // The owner's sequence outlives the case, so what the last one left must go before the
        // fill, which appends. The recorder comes after both and so sees nothing of this setup.
        s.basicClear();
        fill(s, {a, b, a});
        CollectionRecorder recorder;
        each.call(s);
        EXPECT_EQ(recorder.events(), each.events);
        EXPECT_EQ(contentsOf(s), each.after);
        EXPECT_EQ(a->getContainer(), owner.getImpl());
    }
}

TEST_F(SequenceUpkeepTest, CompositeSequenceIsTheContainerOfWhatItHolds)
{
    SettingsSequence& s = owner->contained();
    fill(s, {a, b});
    EXPECT_EQ(a->getContainer(), owner.getImpl());
    EXPECT_EQ(b->getContainer(), owner.getImpl());

    s.insert(s.begin(), c);
    EXPECT_EQ(c->getContainer(), owner.getImpl());

    // The sequence is {c, a, b} here and {e, a, b} afterwards, so the erase below takes e, and
    // genericClear is left with a and b.
    s.begin().set(e); // c leaves, e enters
    EXPECT_EQ(e->getContainer(), owner.getImpl());
    EXPECT_EQ(c->getContainer(), nullptr);

    s.erase(s.begin());
    EXPECT_EQ(e->getContainer(), nullptr);

    adaptorOf(s).genericClear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(a->getContainer(), nullptr);
    EXPECT_EQ(b->getContainer(), nullptr);
}

TEST_F(SequenceUpkeepTest, ElementMovedToAnotherContainerLeavesTheFirst)
{
    // The test never touches the first sequence after filling it; a has to leave it as a
    // consequence of the push_back into the second.
    SequenceOwner const second = SequenceOwner::create(model, newId());
    fill(owner->contained(), {a, b});
    second->contained().push_back(a);
    EXPECT_EQ(a->getContainer(), second.getImpl());
    EXPECT_EQ(contentsOf(owner->contained()), contentsOf({b}));
    EXPECT_EQ(contentsOf(second->contained()), contentsOf({a}));
}

TEST_F(SequenceUpkeepTest, UpkeepRunsInsideTheOperationWhileTheElementIsStored)
{
    SettingsSequence& s = owner->contained();
    CollectionRecorder recorder;
    // Answers whether the sequence holds the element at the moment an event is recorded. It
    // compares implementation addresses over the stored values, proxies included.
    recorder.setMembershipProbe([&](ModelElementImpl const& element) {
        for (auto const& each : s.getAllValuesAndProxies()) {
            if (each.getImpl() == &element) {
                return true;
            }
        }
        return false;
    });
    s.push_back(a);
    s.erase(s.begin());

    // push_back nests two operations, and the container is set between the inner commit and the
    // outer one. erase has a single operation, and clears the container after the modifying notice
    // but before the commit. In both cases the element is in the sequence at that moment, which
    // the loop below verifies.
    std::vector<CollectionEvent> const expected = {
        // push_back: after the container changed
        CollectionEvent::OperationOpened, CollectionEvent::OperationOpened, CollectionEvent::Modifying,
        CollectionEvent::OperationCommitted, CollectionEvent::ContainerSet, CollectionEvent::OperationCommitted,
        // erase: before it changes
        CollectionEvent::OperationOpened, CollectionEvent::Modifying, CollectionEvent::ContainerCleared,
        CollectionEvent::OperationCommitted};
    // Fatal on a mismatch, because the loop below would pass without checking anything if no
    // container event had been recorded.
    ASSERT_EQ(recorder.events(), expected);
    for (auto const& record : recorder.records()) {
        if (record.event == CollectionEvent::ContainerSet || record.event == CollectionEvent::ContainerCleared) {
            EXPECT_EQ(record.element, a.getImpl());
            EXPECT_EQ(record.inContainer, true) << toString(record.event);
        }
    }
}

TEST_F(SequenceUpkeepTest, EraseOfTheLastHandleAnswersTheEnd)
{
    fill(list(), {a, b});
    // With {a, b}, begin() + 1 is b, the last element, so there is no successor to return. The
    // second erase removes a, which is first and last at once, and has to answer the end of an
    // empty sequence.
    auto const next = list().erase(list().begin() + 1);
    EXPECT_EQ(next, list().end());
    auto const first = list().erase(list().begin());
    EXPECT_EQ(first, list().end());
    EXPECT_TRUE(list().empty());
}

TEST_F(SequenceUpkeepTest, EraseReadsPositionsOnlyWhenAnotherEndIsKept)
{
    struct Case {
        char const* name;
        bool composite;
        std::size_t resolved;
    };
    for (Case const& each : {Case{"no other end", false, 0}, Case{"composite", true, 2}}) {
        SCOPED_TRACE(each.name);
        SettingsSequence& s = each.composite ? owner->contained() : list();
        SimulationSettings const p = proxyResolvingTo(c);
        // Two of the three elements are proxies, one resolving to itself and one to c. Erasing
        // from the composite sequence resolves both, hence 2; the plain list has no container to
        // clear and resolves none.
        fill(s, {a, proxy(), p});
        CollectionRecorder recorder;
        s.erase(s.begin(), s.end());
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(recorder.count(CollectionEvent::ProxyResolved), each.resolved);
        // The range erase is one change: three elements go under a single operation and a single
        // modifying notice.
        EXPECT_EQ(countFor(recorder, CollectionEvent::OperationOpened, s), 1u);
        EXPECT_EQ(countFor(recorder, CollectionEvent::Modifying, s), 1u);
    }
}

} // namespace
} // namespace vel::test
