// Primitive sequences: order and duplicates, the uniqueness rule with the
// Operation it leaves unopened, positional edits and the type-erased adaptor.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kor::test {
namespace {

using Numbers = std::vector<int>;

// Runs integer sequences through typed and type-erased edits and compares both the resulting order
// and the events recorded on the way. The owner supplies the ordinary sequence; a derived fixture
// adds a free-standing one whose property is marked unique. Where a recorder is used it is created
// after the list is filled, so it sees just the edit under test.
class PrimitiveSequenceTest : public PrimitiveTest {
protected:
    IntegerSequence& numbers() { return owner.numbers(); }
    zero::GenericPrimitiveSequenceInterface& adaptorOf(IntegerSequence& sequence)
    {
        return dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*sequence.getGenericInterface());
    }
    static void fill(IntegerSequence& sequence, Numbers const& values)
    {
        for (int value : values) {
            sequence.push_back(value);
        }
    }
};

TEST_F(PrimitiveSequenceTest, ANewSequenceIsEmptyAndHasAnAdaptor)
{
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(numbers().size(), 0u);
    EXPECT_TRUE(numbers().getAllValues().empty());
    EXPECT_NE(numbers().getGenericInterface(), nullptr);
    // Kind 1 is what sequences report; the set tests expect 0.
    EXPECT_EQ(numbers().getKind(), 1);
    EXPECT_FALSE(numbers().isUnique());
    EXPECT_EQ(numbers().getCollectionType(), integerType());
}

TEST_F(PrimitiveSequenceTest, DuplicatesStayInTheOrderGivenAndOnlyTheFirstIsRemoved)
{
    fill(numbers(), {3, 1, 3});
    EXPECT_EQ(contentsOf(numbers()), (Numbers{3, 1, 3}));

    // The search runs from the front: 3, 1, 3 becomes 1, 3. The remaining 3 is then found at index
    // 1, while the absent 7 gives -1 and no exception.
    numbers().genericRemove(integerValue(3));
    EXPECT_EQ(contentsOf(numbers()), (Numbers{1, 3}));
    EXPECT_EQ(adaptorOf(numbers()).genericIndexOf(integerValue(3)), 1);
    EXPECT_EQ(adaptorOf(numbers()).genericIndexOf(integerValue(7)), -1);
}

TEST_F(PrimitiveSequenceTest, RemovingAnAbsentValueOpensNothing)
{
    fill(numbers(), {1});
    CollectionRecorder recorder;
    numbers().genericRemove(integerValue(9));
    EXPECT_TRUE(recorder.eventsOf(numbers()).empty());
    EXPECT_EQ(contentsOf(numbers()), (Numbers{1}));
}

TEST_F(PrimitiveSequenceTest, EveryEditRunsOneBracket)
{
    fill(numbers(), {1, 2});
    // The edits run in order on one list that starts as 1, 2, so each index relies on the entries
    // before it. The list grows to 1, 2, 5, 6 by way of a passing 0, becomes 1, 4, 2, 5, 6 and
    // then 8, 4, 2, 5, 6, loses its first element and is cleared. The last entry clears an empty
    // list, which still opens and commits an Operation, unlike removing an absent value.
    std::vector<std::pair<char const*, std::function<void()>>> const edits = {
        {"push_back", [&] { numbers().push_back(5); }},
        {"insert", [&] { numbers().insert(numbers().begin(), 0); }},
        {"erase", [&] { numbers().erase(numbers().begin()); }},
        {"genericAdd", [&] { numbers().genericAdd(integerValue(6)); }},
        {"genericInsert", [&] { adaptorOf(numbers()).genericInsert(integerValue(4), 1); }},
        {"genericReplace", [&] { adaptorOf(numbers()).genericReplace(integerValue(8), 0); }},
        {"genericRemoveAt", [&] { adaptorOf(numbers()).genericRemoveAt(0); }},
        {"clear", [&] { numbers().clear(); }},
        {"clear when empty", [&] { numbers().clear(); }},
    };
    for (auto const& [name, edit] : edits) {
        CollectionRecorder recorder;
        edit();
        EXPECT_EQ(recorder.eventsOf(numbers()), bracketCommitted) << name;
    }
    EXPECT_TRUE(numbers().empty());
}

TEST_F(PrimitiveSequenceTest, PositionalEditsLandWhereTheyAreAsked)
{
    fill(numbers(), {1, 2, 3});
    // insert returns an iterator to the new element, and inserting at end() appends.
    auto inserted = numbers().insert(numbers().begin() + 1, 9);
    EXPECT_EQ(inserted.index(), 1u);
    EXPECT_EQ(*inserted, 9);
    numbers().insert(numbers().end(), 4);
    EXPECT_EQ(contentsOf(numbers()), (Numbers{1, 9, 2, 3, 4}));

    // erase returns the position of the element that moved into the gap: without the 2, index 2 of
    // 1, 9, 3, 4 holds 3.
    auto after = numbers().erase(numbers().begin() + 2);
    EXPECT_EQ(after.index(), 2u);
    EXPECT_EQ(*after, 3);

    // The three edits build on each other: 7, 1, 9, 3, 4 after the insert, 7, 1, 9, 3, 5 after the
    // replacement, then 7, 9, 3, 5 once index 1 is removed.
    adaptorOf(numbers()).genericInsert(integerValue(7), 0);
    adaptorOf(numbers()).genericReplace(integerValue(5), 4);
    adaptorOf(numbers()).genericRemoveAt(1);
    EXPECT_EQ(contentsOf(numbers()), (Numbers{7, 9, 3, 5}));
    EXPECT_EQ(adaptorOf(numbers()).genericAt(2).getValue<int>(), 3);
}

// Adds a sequence that belongs to no owner slot and whose property is marked unique; the inherited
// numbers() stays non-unique and serves as a source of duplicates.
class UniqueSequenceTest : public PrimitiveSequenceTest {
protected:
    std::unique_ptr<IntegerSequence> unique = detached<IntegerSequence>(integerType(), true);
};

TEST_F(UniqueSequenceTest, AUniqueSequenceKeepsTheFirstOfEachValue)
{
    EXPECT_TRUE(unique->isUnique());
    // The second 3 is dropped silently, and the first one keeps its place at the front.
    fill(*unique, {3, 1, 3});
    EXPECT_EQ(contentsOf(*unique), (Numbers{3, 1}));
}

TEST_F(UniqueSequenceTest, AnEditThatWouldStoreAValueTwiceOpensNothing)
{
    fill(*unique, {3, 1});
    // A repeated value is skipped without an exception. insert answers with the position of the
    // element already there, which is index 1 for the value 1 in 3, 1. Replacing 3 by 3 at its own
    // index counts as a repeat too and opens nothing.
    std::vector<std::pair<char const*, std::function<void()>>> const refused = {
        {"push_back", [&] { unique->push_back(3); }},
        {"insert", [&] { EXPECT_EQ(unique->insert(unique->end(), 1).index(), 1u); }},
        {"genericAdd", [&] { unique->genericAdd(integerValue(1)); }},
        {"genericInsert", [&] { adaptorOf(*unique).genericInsert(integerValue(3), 2); }},
        {"genericReplace elsewhere", [&] { adaptorOf(*unique).genericReplace(integerValue(1), 0); }},
        {"genericReplace in place", [&] { adaptorOf(*unique).genericReplace(integerValue(3), 0); }},
    };
    for (auto const& [name, edit] : refused) {
        CollectionRecorder recorder;
        edit();
        EXPECT_TRUE(recorder.eventsOf(*unique).empty()) << name;
        EXPECT_EQ(contentsOf(*unique), (Numbers{3, 1})) << name;
    }
}

TEST_F(UniqueSequenceTest, ACopyIsTakenAsItIsWhateverTheUniqueMark)
{
    fill(numbers(), {2, 2, 5});
    // Copying does not go through the uniqueness check, so a sequence marked unique can hold 2
    // twice afterwards. Code that reads such a sequence cannot assume distinct values.
    unique->copyContents(numbers());
    EXPECT_EQ(contentsOf(*unique), (Numbers{2, 2, 5}));
    // copyValues replaces the contents as well: three elements remain, not six.
    unique->copyValues(owner.numbers());
    EXPECT_EQ(contentsOf(*unique), (Numbers{2, 2, 5}));
}

TEST_F(PrimitiveSequenceTest, ASequenceWithoutPropertyIsNotUnique)
{
    // Neither owner nor property is given. Uniqueness is read from the property, so without one
    // the sequence accepts repeats.
    IntegerSequence bare(zero::ModelElement::CollectionPrivateTag(), nullptr, nullptr);
    fill(bare, {4, 4});
    EXPECT_EQ(contentsOf(bare), (Numbers{4, 4}));
    EXPECT_TRUE(bare.getCollectionProperty().isNull());
}

} // namespace
} // namespace kor::test
