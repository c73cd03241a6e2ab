// Out-of-range positions: every positional operation compares its index with
// the size as an unsigned 64-bit number and raises std::out_of_range before
// any Operation opens, leaving the sequence as it was.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kor::test {
namespace {

// Fills an integer sequence with 10, 20 and 30 and edits it along two routes: typed calls that
// take iterators or an index, and the type-erased adaptor obtained from the same sequence. Both
// routes act on one shared list, so a final look at its contents covers them together. The tests
// probe indices beyond the size, then the highest legal ones, then iterators that belong to a
// different sequence.
class PrimitiveBoundsTest : public PrimitiveTest {
protected:
    PrimitiveBoundsTest()
    {
        for (int value : {10, 20, 30}) {
            numbers.push_back(value);
        }
    }

    // These two references must stay in this order: the adaptor's initializer reads numbers. Both
    // are bound before the constructor body pushes the three values.
    IntegerSequence& numbers = owner.numbers();
    zero::GenericPrimitiveSequenceInterface& adaptor =
        dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*numbers.getGenericInterface());
};

TEST_F(PrimitiveBoundsTest, IndicesPastTheEndAreRefusedBeforeAnythingOpens)
{
    // Index 3 is the first one without an element, so reading, replacing and erasing there must
    // fail. Inserting at 3 would be a legal append, which is why both insert entries swap it for
    // 4.
    constexpr unsigned long size = 3;
    // 2^32 + 1 reads as 1 when cut to 32 bits, 2^63 as negative when signed.
    constexpr unsigned long wrapsToOne = (1UL << 32) + 1;
    constexpr unsigned long negativeWhenSigned = 1UL << 63;
    constexpr unsigned long largest = std::numeric_limits<unsigned long>::max();
    Value const value = integerValue(5);

    std::vector<std::pair<char const*, std::function<void(unsigned long)>>> const operations = {
        {"genericAt", [&](unsigned long index) { (void)adaptor.genericAt(index); }},
        {"genericReplace", [&](unsigned long index) { adaptor.genericReplace(value, index); }},
        {"genericRemoveAt", [&](unsigned long index) { adaptor.genericRemoveAt(index); }},
        {"genericInsert", [&](unsigned long index) { adaptor.genericInsert(value, index == size ? size + 1 : index); }},
        {"erase", [&](unsigned long index) { numbers.erase(numbers.begin() + static_cast<long>(index)); }},
        {"insert", [&](unsigned long index) {
             numbers.insert(numbers.begin() + static_cast<long>(index == size ? size + 1 : index), 5);
         }},
        {"valueAt", [&](unsigned long index) { (void)numbers.valueAt(index); }},
    };
    for (auto const& [name, operation] : operations) {
        for (unsigned long index : {size, wrapsToOne, negativeWhenSigned, largest}) {
            // A fresh recorder for each call ties the events to that one operation and leaves out
            // the fixture's own pushes.
            CollectionRecorder recorder;
            EXPECT_THROW(operation(index), std::out_of_range) << name << " at " << index;
            EXPECT_TRUE(recorder.events().empty()) << name << " at " << index;
        }
    }
    // One look after all 28 calls (seven operations, four indices) is enough, since a single stray
    // edit would still show here.
    EXPECT_EQ(contentsOf(numbers), (std::vector<int>{10, 20, 30}));
}

TEST_F(PrimitiveBoundsTest, TheLastPositionAndTheEndAreInRange)
{
    EXPECT_EQ(adaptor.genericAt(2).getValue<int>(), 30);
    // Index 3 equals the size, so this appends and gives 10, 20, 30, 40. Only then is 3 a valid
    // index for the replacement on the next line.
    adaptor.genericInsert(integerValue(40), 3);
    adaptor.genericReplace(integerValue(41), 3);
    adaptor.genericRemoveAt(0);
    EXPECT_EQ(contentsOf(numbers), (std::vector<int>{20, 30, 41}));
    EXPECT_THROW((void)*numbers.end(), std::out_of_range);
}

TEST_F(PrimitiveBoundsTest, APositionOfAnotherSequenceIsRefused)
{
    std::unique_ptr<IntegerSequence> other = detached<IntegerSequence>(integerType());
    other->push_back(1);
    CollectionRecorder recorder;
    // The foreign iterator has index 0, which would be in range here. The refusal therefore comes
    // from the owning sequence, and its exception type differs from the one for a bad index.
    EXPECT_THROW(numbers.erase(other->begin()), std::invalid_argument);
    EXPECT_THROW(numbers.insert(other->begin(), 2), std::invalid_argument);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(numbers.size(), 3u);
}

} // namespace
} // namespace kor::test
