// The type-erased adaptor of a sequence, and replacing through a position.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vel::test {
namespace {

using SequenceAdaptorTest = SequenceTest;

// Each row fills a new sequence, ensures e at the given index and compares what is stored. A
// unique sequence keeps a single copy of e, so an e already held changes places with the handle at
// the index. Where e is not held, or the sequence is not unique, e is inserted and the later
// handles shift up by one.
TEST_F(SequenceAdaptorTest, EnsureAtInsertsOrMovesTheElementToTheIndex)
{
    struct Case {
        char const* name;
        bool unique;
        std::vector<SimulationSettings> before;
        unsigned long index;
        std::vector<SimulationSettings> after;
    };
    // The first row tells an exchange from a shift: e at 2 and a at 0 swap, which gives {e, b, a},
    // while moving e to the front and shifting the rest would give {e, a, b}. In the fifth row
    // index 2 equals the size, which is valid because an e that is not held is appended there.
    std::vector<Case> const cases = {
        {"unique, held: exchanged with the index", true, {a, b, e}, 0, {e, b, a}},
        {"unique, held at the index", true, {a, e, b}, 1, {a, e, b}},
        {"unique, held, to the last position", true, {a, e, b}, 2, {a, b, e}},
        {"unique, not held", true, {a, b}, 0, {e, a, b}},
        {"unique, not held, at the end", true, {a, b}, 2, {a, b, e}},
        {"not unique: inserted", false, {a, b}, 0, {e, a, b}},
        {"not unique, held: inserted again", false, {a, e}, 1, {a, e, e}},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        auto sequence = makeSequence(owner.getImpl(), each.unique);
        // No row repeats a handle in its starting contents, so the unique sequences store all of
        // them and the indices in the table hold.
        for (SimulationSettings const& x : each.before) {
            sequence->push_back(x);
        }
        adaptorOf(*sequence).genericEnsureAt(e, each.index);
        // The rows hold handles while the comparison is on implementation pointers, so the
        // expectation is converted first. Two handles count as equal here only if they refer to
        // the same implementation.
        Contents expected;
        for (SimulationSettings const& x : each.after) {
            expected.push_back(x.getImpl());
        }
        EXPECT_EQ(contentsOf(*sequence), expected);
    }
}

TEST_F(SequenceAdaptorTest, EnsureAtExchangesInASecondOperation)
{
    auto sequence = makeSequence(owner.getImpl(), true);
    fill(*sequence, {a, b, e});
    // Created after the fill, so the events of storing a, b and e are not among those compared.
    // The comparison is on the whole list, so an additional event, or another order, fails the
    // test.
    CollectionRecorder recorder;
    adaptorOf(*sequence).genericEnsureAt(e, 0);
    EXPECT_EQ(recorder.events(), (std::vector<CollectionEvent>{CollectionEvent::OperationOpened,
                                                               CollectionEvent::Modifying,
                                                               CollectionEvent::OperationCommitted}))
        << "the insert finds e stored and opens nothing; the exchange opens one";
}

// Each row sets position 0 of a fresh {a, b} and checks the contents afterwards, also when a
// message was raised, so a refusal must leave the sequence as it was.
TEST_F(SequenceAdaptorTest, SetReplacesUnderTheSequenceRules)
{
    struct Case {
        char const* name;
        bool unique;
        SimulationSettings offered;
        char const* message; // null: no message
        Contents after;
    };
    SimulationSettings const deadOne = dead();
    // Uniqueness looks at the other positions only. Setting a over itself is accepted in a unique
    // sequence, but setting b at 0 is refused because b is already held at 1. Without the unique
    // flag the same call gives {b, b}.
    std::vector<Case> const cases = {
        {"another element", false, c, nullptr, contentsOf({c, b})},
        {"the element already there", true, a, nullptr, contentsOf({a, b})},
        {"an empty handle", false, SimulationSettings(), "CannotAddNonExistentObject", contentsOf({a, b})},
        {"a dead element", false, deadOne, "CannotAddNonExistentObject", contentsOf({a, b})},
        {"an element held elsewhere, unique", true, b, "CannotAddSecondObject", contentsOf({a, b})},
        {"an element held elsewhere, not unique", false, b, nullptr, contentsOf({b, b})},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        auto sequence = makeSequence(owner.getImpl(), each.unique);
        fill(*sequence, {a, b});
        if (each.message) {
            expectMessage(each.message, [&] { sequence->begin().set(each.offered); });
        } else {
            sequence->begin().set(each.offered);
        }
        EXPECT_EQ(contentsOf(*sequence), each.after);
    }
}

// A dead element offered to another position raises CannotAddNonExistentObject. Here the dead a is
// the handle already stored at the position, and the call returns without a message or an event,
// so the comparison with the stored handle has to come before the check for life. Destroying a
// does not take it out of the list.
TEST_F(SequenceAdaptorTest, SetOfTheElementAtThePositionDoesNothingWhateverItsState)
{
    fill(list(), {a, b});
    a->destroy();
    CollectionRecorder recorder;
    list().begin().set(a);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(contentsOf(list()), contentsOf({a, b}));
}

// An empty handle is ignored by genericReplace, whereas set on a position raises a message for it.
// The index is valid here; an index out of range raises even when the handle is empty.
TEST_F(SequenceAdaptorTest, ReplaceWithAnEmptyHandleDoesNothing)
{
    fill(list(), {a, b});
    CollectionRecorder recorder;
    adaptorOf(list()).genericReplace(SimulationSettings(), 0);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(contentsOf(list()), contentsOf({a, b}));
}

TEST_F(SequenceAdaptorTest, ElementOfAnotherClassIsRefusedWithBothClassNames)
{
    BehaviorType const other = BehaviorType::create(model, newId());
    fill(list(), {a});
    auto& adaptor = adaptorOf(list());
    // The generic calls accept handles of other element classes, so the class has to be checked at
    // run time. These calls cover the adaptor's changing operations that take an element, and the
    // two entry points on the collection itself.
    std::vector<std::pair<char const*, std::function<void()>>> const calls = {
        {"genericAdd", [&] { adaptor.genericAdd(other); }},
        {"genericEnsureAt", [&] { adaptor.genericEnsureAt(other, 0); }},
        {"genericInsert", [&] { adaptor.genericInsert(other, 0); }},
        {"genericReplace", [&] { adaptor.genericReplace(other, 0); }},
        {"genericRemove", [&] { adaptor.genericRemove(other); }},
        {"ReferenceCollection::genericAdd", [&] { list().genericAdd(other); }},
        {"basicAdd", [&] { list().basicAdd(other); }},
    };
    for (auto const& [name, call] : calls) {
        SCOPED_TRACE(name);
        // A new recorder for each call keeps the count of opened operations separate, so a call
        // that opened one before refusing is reported under its own name.
        CollectionRecorder recorder;
        expectIncompatible(u"vel.BehaviorType", u"vel.SimulationSettings", call);
        EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u);
        EXPECT_EQ(contentsOf(list()), contentsOf({a}));
    }
    // Queries treat an element of another class as simply not held: they answer false and -1 where
    // the changing calls raise.
    EXPECT_FALSE(adaptor.genericContains(other));
    EXPECT_EQ(adaptor.genericIndexOf(other), -1);
}

// The list holds a at 0 and 2, so the index query has to stop at the first match and answer 0.
// Looking up an index compares stored handles as they are, which finds p at 3, while the
// membership query answers false for a proxy even when that very handle is stored.
TEST_F(SequenceAdaptorTest, QueriesFindTheFirstStoredHandleWithoutResolving)
{
    SimulationSettings const p = proxyResolvingTo(c);
    fill(list(), {a, b, a, p});
    auto& adaptor = adaptorOf(list());
    CollectionRecorder recorder;
    EXPECT_EQ(adaptor.genericIndexOf(a), 0);
    EXPECT_EQ(adaptor.genericIndexOf(b), 1);
    EXPECT_EQ(adaptor.genericIndexOf(p), 3) << "a stored proxy is found where it is";
    EXPECT_EQ(adaptor.genericIndexOf(c), -1) << "the proxy is not resolved to find its target";
    EXPECT_EQ(adaptor.genericIndexOf(SimulationSettings()), -1);
    EXPECT_TRUE(adaptor.genericContains(a));
    EXPECT_FALSE(adaptor.genericContains(p)) << "a proxy is never contained";
    EXPECT_FALSE(adaptor.genericContains(SimulationSettings()));
    EXPECT_EQ(recorder.count(CollectionEvent::ProxyResolved), 0u);
    EXPECT_EQ(adaptor.genericSize(), 4u);
}

// The proxy ahead of b is resolved on the way to the match, so c takes its place before b is
// removed. The handle named after cannot be resolved and stays stored throughout.
TEST_F(SequenceAdaptorTest, RemoveResolvesTheProxiesBeforeTheMatch)
{
    SimulationSettings const before = proxyResolvingTo(c);
    SimulationSettings const after = proxy();
    fill(list(), {before, b, after});
    adaptorOf(list()).genericRemove(b);
    EXPECT_EQ(contentsOf(list()), contentsOf({c, after}));

    // c is now held as an ordinary element at index 0, because the previous removal resolved its
    // proxy there.
    adaptorOf(list()).genericRemove(c);
    EXPECT_EQ(contentsOf(list()), contentsOf({after}));
    adaptorOf(list()).genericRemove(a); // absent: nothing
    EXPECT_EQ(contentsOf(list()), contentsOf({after}));
}

// Starting from {a, b}, inserting at index 2, the size, gives {a, b, c}, and replacing index 0
// gives {e, b, c}. The removals go from the back: taking index 0 first would leave two handles and
// make index 2 invalid.
TEST_F(SequenceAdaptorTest, PositionalOperationsWorkAtEveryValidIndex)
{
    fill(list(), {a, b});
    auto& adaptor = adaptorOf(list());
    EXPECT_EQ(adaptor.genericAt(1).getImpl(), b.getImpl());
    adaptor.genericInsert(c, 2);
    adaptor.genericReplace(e, 0);
    EXPECT_EQ(contentsOf(list()), contentsOf({e, b, c}));
    adaptor.genericRemoveAt(2);
    adaptor.genericRemoveAt(0);
    EXPECT_EQ(contentsOf(list()), contentsOf({b}));
    EXPECT_TRUE(adaptor.isSequenceInterface());
    EXPECT_FALSE(adaptor.isMapInterface());
    EXPECT_FALSE(adaptor.isMultimapInterface());
}

} // namespace
} // namespace vel::test
