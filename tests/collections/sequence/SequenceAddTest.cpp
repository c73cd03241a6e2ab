// Adding to a sequence: push_back and insert, uniqueness, proxies, positions.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace vel::test {
namespace {

using SequenceAddTest = SequenceTest;

// Both ways of adding drop an empty or dead handle silently, without opening an operation. This
// differs from setting a position, which raises a message for the same handles.
TEST_F(SequenceAddTest, EmptyOrDeadHandleIsNeitherAppendedNorInserted)
{
    struct Case {
        char const* name;
        bool unique;
        std::function<void(SettingsSequence&, SimulationSettings const&)> add;
    };
    // The insert row also checks the answer: with nothing stored there is no position to give, so
    // it answers end().
    std::vector<Case> const cases = {
        {"push_back", false, [](SettingsSequence& s, SimulationSettings const& x) { s.push_back(x); }},
        {"push_back, unique", true, [](SettingsSequence& s, SimulationSettings const& x) { s.push_back(x); }},
        {"insert", false,
         [](SettingsSequence& s, SimulationSettings const& x) { EXPECT_EQ(s.insert(s.begin(), x), s.end()); }},
    };
    for (SimulationSettings const& refused : {SimulationSettings(), dead()}) {
        for (Case const& each : cases) {
            SCOPED_TRACE(each.name);
            auto sequence = makeSequence(owner.getImpl(), each.unique);
            sequence->push_back(a);
            CollectionRecorder recorder;
            each.add(*sequence, refused);
            EXPECT_EQ(contentsOf(*sequence), contentsOf({a}));
            EXPECT_TRUE(recorder.events().empty()) << "an Operation was opened";
        }
    }
}

// With the unique flag the fill drops the second a and leaves {a, b}; inserting b at the front
// then changes nothing and answers index 1, where b is stored. Without the flag the fill keeps {a,
// b, a}, and the insert gives {b, a, b, a} and answers index 0.
TEST_F(SequenceAddTest, StoredElementIsAddedAgainOnlyWhenNotUnique)
{
    for (bool unique : {false, true}) {
        SCOPED_TRACE(unique ? "unique" : "not unique");
        auto sequence = makeSequence(owner.getImpl(), unique);
        fill(*sequence, {a, b, a});
        auto const at = sequence->insert(sequence->begin(), b);
        if (unique) {
            EXPECT_EQ(contentsOf(*sequence), contentsOf({a, b}));
            EXPECT_EQ(at.index(), 1u) << "insert answers the stored handle's position";
        } else {
            EXPECT_EQ(contentsOf(*sequence), contentsOf({b, a, b, a}));
            EXPECT_EQ(at.index(), 0u);
        }
    }
}

// Operations nest: push_back opens the outer one and basicAdd the inner one, so two are opened and
// two are committed. The change is announced once, inside the inner operation.
TEST_F(SequenceAddTest, PushBackRunsBasicAddInsideItsOwnOperation)
{
    CollectionRecorder recorder;
    list().push_back(a);
    EXPECT_EQ(recorder.events(),
              (std::vector<CollectionEvent>{CollectionEvent::OperationOpened, CollectionEvent::OperationOpened,
                                            CollectionEvent::Modifying, CollectionEvent::OperationCommitted,
                                            CollectionEvent::OperationCommitted}));
}

TEST_F(SequenceAddTest, ElementOfAnUnlinkedModelIsRefusedBeforeAnythingOpens)
{
    Model other = Model::create();
    SimulationSettings const foreign = SimulationSettings::create(other, newId());
    // The list needs one element so that set has a position to work on; it also shows that the
    // refusals leave existing contents in place.
    list().push_back(a);
    std::vector<std::pair<char const*, std::function<void()>>> const adds = {
        {"push_back", [&] { list().push_back(foreign); }},
        {"insert", [&] { list().insert(list().begin(), foreign); }},
        {"set", [&] { list().begin().set(foreign); }},
    };
    for (auto const& [name, add] : adds) {
        SCOPED_TRACE(name);
        CollectionRecorder recorder;
        expectMessage("CannotCreateCrossModelAssociation", add);
        EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u);
        EXPECT_EQ(contentsOf(list()), contentsOf({a}));
    }
}

// In a unique sequence push_back decides by membership, which does not match proxies, so the same
// proxy goes in a second time. Code that relies on the unique flag must therefore not assume that
// stored proxy handles are distinct.
TEST_F(SequenceAddTest, SameProxyTwiceInAUniqueSequenceIsStoredTwice)
{
    auto sequence = makeSequence(owner.getImpl(), true);
    SimulationSettings const p = proxy();
    sequence->push_back(a);
    sequence->push_back(p);
    sequence->push_back(p);
    EXPECT_EQ(contentsOf(*sequence), contentsOf({a, p, p})) << "contains never matches a proxy";
    EXPECT_FALSE(sequence->contains(p));

    // Unlike push_back, insert looks for the stored handle as it is. It finds p at index 1,
    // answers that position and stores no third copy.
    auto const at = sequence->insert(sequence->begin(), p);
    EXPECT_EQ(at.index(), 1u) << "insert answers the first stored copy";
    EXPECT_EQ(contentsOf(*sequence), contentsOf({a, p, p}));
}

// The sequence is not unique and x is not yet held, so each insert stores x exactly at the
// position passed in. With {a, b} and position 1 the result is {a, x, b}, and the answered
// position has index 1 and reads x.
TEST_F(SequenceAddTest, InsertAnswersThePositionOfTheInsertedHandle)
{
    struct Case {
        char const* name;
        std::size_t at;
        std::size_t answered;
        Contents after;
    };
    SimulationSettings const x = c;
    auto const cases = std::vector<Case>{
        {"at the end", 2, 2, contentsOf({a, b, x})},
        {"at the front", 0, 0, contentsOf({x, a, b})},
        {"in between", 1, 1, contentsOf({a, x, b})},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.name);
        auto sequence = makeSequence(owner.getImpl(), false);
        fill(*sequence, {a, b});
        auto const at = sequence->insert(sequence->begin() + static_cast<std::ptrdiff_t>(each.at), x);
        EXPECT_EQ(at.index(), each.answered);
        EXPECT_EQ(at.value().getImpl(), x.getImpl());
        EXPECT_EQ(contentsOf(*sequence), each.after);
    }
}

// Each insert is at the end, so it shifts no earlier element and the index of an earlier position
// keeps its meaning. A position must therefore still read its own element after 40 inserts, even
// if the storage has moved in between.
TEST_F(SequenceAddTest, PositionsStayValidAcrossGrowth)
{
    std::vector<SimulationSettings> added;
    std::vector<SettingsSequence::iterator> positions;
    for (int i = 0; i < 40; ++i) {
        added.push_back(element());
        positions.push_back(list().insert(list().end(), added.back()));
        // Read right after the insert that may have moved the storage.
        ASSERT_EQ(positions.back().value().getImpl(), added.back().getImpl());
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ((*positions[i]).getImpl(), added[i].getImpl()) << "position " << i;
    }
}

TEST_F(SequenceAddTest, StoredHandleCanBeAddedAgainWhileTheStorageGrows)
{
    // The handle passed is one of the stored ones, which growth moves.
    fill(list(), {a});
    // Each round appends the first stored handle and then inserts the last stored one at the
    // front, so both ways of adding are given a handle taken from the sequence that is being
    // changed.
    for (int i = 0; i < 20; ++i) {
        list().push_back(*list().begin());
        list().insert(list().begin(), *(list().end() - 1));
    }
    // One handle from the fill and two from each of the 20 rounds make 1 + 2 * 20 = 41.
    EXPECT_EQ(list().size(), 41u);
    for (auto const& each : list().getAllValuesAndProxies()) {
        EXPECT_EQ(each.getImpl(), a.getImpl());
    }
}

} // namespace
} // namespace vel::test
