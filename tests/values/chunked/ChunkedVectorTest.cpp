// The chunked list against std::vector: the same operations give the same
// contents, across chunk and tree boundaries, and a copy keeps its contents
// whatever is done to the list it was taken from (and the other way round).

#include "values/chunked/ChunkedVector.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace kor::test {
namespace {

using qd::zero::ChunkedVector;
using List = ChunkedVector<int>;

std::vector<int> contentsOf(List const& list)
{
    return {list.begin(), list.end()};
}

// Spans one chunk, a branch, and a second branch level.
constexpr std::size_t sizesToCross[] = {0, 1, 31, 32, 33, 1023, 1024, 1025, 40000};

TEST(ChunkedVectorTest, AppendsAndReadsAcrossChunkAndLevelBoundaries)
{
    for (std::size_t size : sizesToCross) {
        List list;
        std::vector<int> expected;
        for (std::size_t i = 0; i < size; ++i) {
            list.push_back(static_cast<int>(i));
            expected.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(list.size(), size);
        EXPECT_EQ(contentsOf(list), expected) << size;
        for (std::size_t i = 0; i < size; i += 97) {
            EXPECT_EQ(list[i], expected[i]);
        }
        while (!list.empty()) {
            list.pop_back();
            expected.pop_back();
            if (list.size() % 511 == 0) {
                EXPECT_EQ(contentsOf(list), expected) << size;
            }
        }
    }
}

TEST(ChunkedVectorTest, RandomEditsMatchAVectorAndLeaveEverySnapshotAsTaken)
{
    std::mt19937 random(20261227);
    List list;
    std::vector<int> expected;
    std::vector<std::pair<List, std::vector<int>>> snapshots;
    for (int step = 0; step < 6000; ++step) {
        std::size_t const size = expected.size();
        int const value = static_cast<int>(random() % 1000);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            list.push_back(value);
            expected.push_back(value);
            break;
        case 3: {
            std::size_t const at = random() % (size + 1);
            list.insert(at, value);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), value);
            break;
        }
        case 4:
            if (size > 0) {
                std::size_t const at = random() % size;
                list.erase(at);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 5:
            if (size > 0) {
                std::size_t const at = random() % size;
                EXPECT_EQ(list.exchange(at, value), expected[at]);
                expected[at] = value;
            }
            break;
        case 6:
            if (size > 0) {
                std::size_t const from = random() % size;
                std::size_t const to = from + random() % (size - from + 1);
                list.erase(from, to);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(from),
                               expected.begin() + static_cast<std::ptrdiff_t>(to));
            }
            break;
        case 7:
            snapshots.emplace_back(list, expected);
            break;
        }
    }
    EXPECT_EQ(contentsOf(list), expected);
    for (auto const& [snapshot, taken] : snapshots) {
        EXPECT_EQ(contentsOf(snapshot), taken);
    }
}

TEST(ChunkedVectorTest, ACopySharesUntilEitherSideIsWritten)
{
    List live;
    for (int i = 0; i < 2000; ++i) {
        live.push_back(i);
    }
    List snapshot = live;
    EXPECT_TRUE(snapshot.sharesContentsWith(live));
    live.set(1500, -1);
    EXPECT_FALSE(snapshot.sharesContentsWith(live));
    EXPECT_EQ(snapshot[1500], 1500);
    EXPECT_EQ(live[1500], -1);

    List second = snapshot;
    second.mutableAt(3) = -3; // writing a copy leaves the original alone too
    EXPECT_EQ(snapshot[3], 3);
    EXPECT_EQ(live[3], 3);
    EXPECT_EQ(second[3], -3);
}

TEST(ChunkedVectorTest, SharedValuesAreDestroyedOnceWhenTheLastHolderGoes)
{
    auto const counted = std::make_shared<int>(7);
    {
        ChunkedVector<std::shared_ptr<int>> live;
        for (int i = 0; i < 100; ++i) {
            live.push_back(counted);
        }
        ChunkedVector<std::shared_ptr<int>> const snapshot = live;
        EXPECT_EQ(counted.use_count(), 101);
        live.clear();
        EXPECT_EQ(counted.use_count(), 101);
        EXPECT_EQ(snapshot.size(), 100u);
    }
    EXPECT_EQ(counted.use_count(), 1);
}

TEST(ChunkedVectorTest, PositionsOutsideTheListAreRefused)
{
    List list{1, 2, 3};
    EXPECT_THROW((void)list.at(3), std::out_of_range);
    EXPECT_THROW(list.set(3, 0), std::out_of_range);
    EXPECT_THROW(list.insert(4, 0), std::out_of_range);
    EXPECT_THROW(list.erase(2, 4), std::out_of_range);
    EXPECT_THROW(list.erase(2, 1), std::out_of_range);
    EXPECT_THROW(List().pop_back(), std::out_of_range);
    EXPECT_EQ(contentsOf(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.indexOfSlot(&list[2]), 2u);
    int const elsewhere = 2;
    EXPECT_FALSE(list.indexOfSlot(&elsewhere).has_value());
}

} // namespace
} // namespace kor::test
