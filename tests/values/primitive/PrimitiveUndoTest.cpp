// Primitive collections inside transactions: the owner's change storage
// snapshots each collection before its first change and an abandoned
// transaction, nested or not, puts every one back; copies between kinds are
// refused.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include <vector>

namespace kor::test {
namespace {

// Starts from two numbers, one shade and one set member, and compares complete snapshots of the
// three collections around transactions. A transaction that leaves its scope without commit() is
// abandoned, so the inner blocks in these tests are what triggers the undo. The copy test uses the
// same snapshots to show that a refused copy leaves no trace.
class PrimitiveUndoTest : public PrimitiveTest {
protected:
    PrimitiveUndoTest()
    {
        owner.numbers().push_back(1);
        owner.numbers().push_back(2);
        owner.shades().push_back(Shade::Teal);
        owner.shadeSet().insert(Shade::Amber);
    }

    struct State {
        std::vector<int> numbers;
        std::vector<Shade> shades;
        std::vector<Shade> shadeSet;
        // Comparing by member lets one EXPECT_EQ cover all three collections.
        bool operator==(State const&) const = default;
    };

    // The contents are copied out, so a State taken earlier is not touched by later edits.
    State state() { return {contentsOf(owner.numbers()), contentsOf(owner.shades()), contentsOf(owner.shadeSet())}; }

    // The numbers and the set are changed twice each, so undoing only the latest edit, or taking
    // the snapshot too late, would leave a visible difference.
    void changeEverything()
    {
        owner.numbers().push_back(3);
        owner.numbers().erase(owner.numbers().begin());
        owner.shades().clear();
        owner.shadeSet().insert(Shade::Umber);
        owner.shadeSet().erase(Shade::Amber);
    }

    // What changeEverything() makes of the starting state: 1, 2 becomes 1, 2, 3 and then 2, 3; the
    // shades are emptied; the set gains Umber before it loses Amber.
    State const changed{{2, 3}, {}, {Shade::Umber}};
};

TEST_F(PrimitiveUndoTest, AnAbandonedTransactionRestoresEveryCollection)
{
    State const before = state();
    {
        zero::Transaction transaction = model->beginTransaction();
        changeEverything();
        EXPECT_EQ(state(), changed);
    }
    EXPECT_EQ(state(), before);
}

TEST_F(PrimitiveUndoTest, AnAbandonedInnerLevelRestoresWhatItChangedOnly)
{
    zero::Transaction outer = model->beginTransaction();
    owner.numbers().push_back(9);
    // Taken after the outer push, so it holds 1, 2, 9. The inner level must return to this state
    // and not to the one before the outer transaction.
    State const afterOuterEdit = state();
    {
        zero::Transaction inner = model->beginTransaction();
        changeEverything();
    }
    EXPECT_EQ(state(), afterOuterEdit);
    // Committing the outer level must not bring back anything the inner level gave up.
    outer.commit();
    EXPECT_EQ(state(), afterOuterEdit);
}

TEST_F(PrimitiveUndoTest, ALongListIsRestoredExactlyAfterEditsAcrossItsChunks)
{
    IntegerSequence& numbers = owner.numbers();
    auto& adaptor = dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*numbers.getGenericInterface());
    // With the fixture's two values the list holds 3002 elements, so index 2999 is valid and not
    // the last. The values run from 0 to 96, which makes the negative numbers used below easy to
    // tell apart.
    for (int i = 0; i < 3000; ++i) {
        numbers.push_back(i % 97);
    }
    std::vector<int> const before = contentsOf(numbers);
    {
        zero::Transaction transaction = model->beginTransaction();
        adaptor.genericReplace(integerValue(-1), 2999);
        numbers.insert(numbers.begin() + 1500, -2);
        adaptor.genericRemoveAt(0);
        {
            zero::Transaction inner = model->beginTransaction();
            numbers.push_back(-3);
            // This commit only hands the push to the outer level. The outer transaction is
            // abandoned later, and the -3 has to go with the rest.
            inner.commit();
        }
        // Repeats the edits on a plain vector in the same order. The order matters: the insert at
        // 1500 moves the -1 from 2999 to 3000, and removing index 0 moves it back.
        std::vector<int> edited = before;
        edited[2999] = -1;
        edited.insert(edited.begin() + 1500, -2);
        edited.erase(edited.begin());
        edited.push_back(-3);
        EXPECT_EQ(contentsOf(numbers), edited);
    }
    EXPECT_EQ(contentsOf(numbers), before);
}

TEST_F(PrimitiveUndoTest, ACommittedTransactionKeepsTheChangesAndReportsTheOwner)
{
    zero::Transaction transaction = model->beginTransaction();
    changeEverything();
    transaction.commit();
    EXPECT_EQ(state(), changed);
    // After the commit a change report for the owner must exist; its content is not examined here.
    EXPECT_NE(lastChangeOf(ownerHandle), nullptr);
}

TEST_F(PrimitiveUndoTest, ACopyFromAnotherKindIsRefusedAndChangesNothing)
{
    State const before = state();
    // The first two pairs share the element type and differ in kind; the other two are both
    // sequences and differ in element type. Either mismatch is enough for a refusal.
    std::vector<std::pair<char const*, std::function<void()>>> const copies = {
        {"set into sequence", [&] { owner.shades().copyContents(owner.shadeSet()); }},
        {"sequence into set", [&] { owner.shadeSet().copyContents(owner.shades()); }},
        {"Shades into Integers", [&] { owner.numbers().copyContents(owner.shades()); }},
        {"Integers into Shades", [&] { owner.shades().copyContents(owner.numbers()); }},
    };
    for (auto const& [name, copy] : copies) {
        CollectionRecorder recorder;
        EXPECT_TRUE(raisedIncompatible(copy).has_value()) << name;
        // All events are checked, not just those of the target, so the refusal must come before
        // either collection opens anything.
        EXPECT_TRUE(recorder.events().empty()) << name;
    }
    // The message names the type of the collection copied into, not that of the source.
    EXPECT_EQ(raisedIncompatible([&] { owner.numbers().copyContents(owner.shades()); }), incompatibleText("Integer"));
    EXPECT_EQ(state(), before);
}

} // namespace
} // namespace kor::test
