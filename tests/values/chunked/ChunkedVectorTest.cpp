// The chunked list against std::vector: the same operations give the same
// contents, across chunk and tree boundaries, and a copy keeps its contents
// whatever is done to the list it was taken from (and the other way round).

#include "values/chunked/ChunkedVector.hpp"

#include "tests/values/chunked/Counted.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace kor::test {
namespace {

using qd::zero::ChunkedVector;
using List = ChunkedVector<int>;

// Reads the list through its const iterators, so every comparison built on this also tests
// iteration.
std::vector<int> contentsOf(List const& list)
{
    return {list.begin(), list.end()};
}

// Spans one chunk, a branch, and a second branch level.
constexpr std::size_t sizesToCross[] = {0, 1, 31, 32, 33, 1023, 1024, 1025, 40000};

// Grows the list and a vector together to each size, samples reads by index, then drains both from
// the back, so boundaries are crossed in both directions.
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
        // A step of 97 is three times 32 plus one, so successive samples also shift within a run
        // of 32: positions 0, 97 and 194 lie at offsets 0, 1 and 2.
        for (std::size_t i = 0; i < size; i += 97) {
            EXPECT_EQ(list[i], expected[i]);
        }
        while (!list.empty()) {
            list.pop_back();
            expected.pop_back();
            // A full comparison after every pop would be quadratic, so only some sizes are
            // compared. Starting from 1025 these are 1022, 511 and 0; zero passes the test too, so
            // the drained list is compared for each size but 0.
            if (list.size() % 511 == 0) {
                EXPECT_EQ(contentsOf(list), expected) << size;
            }
        }
    }
}

TEST(ChunkedVectorTest, RandomEditsMatchAVectorAndLeaveEverySnapshotAsTaken)
{
    // The fixed seed repeats the same edits on every run, so a failure can be reproduced.
    std::mt19937 random(20261227);
    List list;
    std::vector<int> expected;
    std::vector<std::pair<List, std::vector<int>>> snapshots;
    for (int step = 0; step < 6000; ++step) {
        // Taken before the edit, this bounds the positions drawn below; it describes the list too
        // only while both sides have had the same edits.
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
            // The range includes size itself, so insertion at the end is drawn as well, and an
            // empty list gets position 0.
            std::size_t const at = random() % (size + 1);
            list.insert(at, value);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), value);
            break;
        }
        case 4:
            // An empty list has no position to draw, and a remainder by zero is undefined, so the
            // step is skipped.
            if (size > 0) {
                std::size_t const at = random() % size;
                list.erase(at);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 5:
            if (size > 0) {
                std::size_t const at = random() % size;
                // The exchange answers the value it replaced, so it must be compared before the
                // vector's element is overwritten.
                EXPECT_EQ(list.exchange(at, value), expected[at]);
                expected[at] = value;
            }
            break;
        case 6:
            if (size > 0) {
                std::size_t const from = random() % size;
                // The end lies between from and size inclusive. With size 10 and from 7 the
                // remainder by 4 gives 0 to 3, so the end is 7 to 10; 7 erases nothing and 10
                // erases the tail.
                std::size_t const to = from + random() % (size - from + 1);
                list.erase(from, to);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(from),
                               expected.begin() + static_cast<std::ptrdiff_t>(to));
            }
            break;
        case 7:
            // The vector beside the list is an independent copy, so it still tells what the list
            // held at this step.
            snapshots.emplace_back(list, expected);
            break;
        }
    }
    EXPECT_EQ(contentsOf(list), expected);
    // Snapshots are compared only after the last edit, so a write that leaked into one at any
    // later step shows here.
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
    // This copy was taken from the snapshot, not from the live list, whose only write was at 1500.
    // Position 3 is therefore checked in all three lists.
    second.mutableAt(3) = -3; // writing a copy leaves the original alone too
    EXPECT_EQ(snapshot[3], 3);
    EXPECT_EQ(live[3], 3);
    EXPECT_EQ(second[3], -3);
}

TEST(ChunkedVectorTest, SharedValuesAreDestroyedOnceWhenTheLastHolderGoes)
{
    // The pointer's use count serves as the count of held values: one for this variable plus one
    // for each slot that stores it.
    auto const counted = std::make_shared<int>(7);
    {
        ChunkedVector<std::shared_ptr<int>> live;
        for (int i = 0; i < 100; ++i) {
            live.push_back(counted);
        }
        ChunkedVector<std::shared_ptr<int>> const snapshot = live;
        // One hundred slots and the local pointer make 101. The copied list adds none, because it
        // shares the stored values instead of duplicating them.
        EXPECT_EQ(counted.use_count(), 101);
        live.clear();
        // Clearing the live list releases nothing yet, since the snapshot still holds all hundred.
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
    // Inserting at 3, the size, would append, so 4 is the first position refused.
    EXPECT_THROW(list.insert(4, 0), std::out_of_range);
    EXPECT_THROW(list.erase(2, 4), std::out_of_range);
    // A range whose end comes before its start is refused even though both positions lie in the
    // list.
    EXPECT_THROW(list.erase(2, 1), std::out_of_range);
    EXPECT_THROW(List().pop_back(), std::out_of_range);
    // None of the refused edits may have changed the list before throwing.
    EXPECT_EQ(contentsOf(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.indexOfSlot(&list[2]), 2u);
    int const elsewhere = 2;
    // The value 2 is in the list, but this address is not one of its slots: the lookup goes by
    // address, not by equality.
    EXPECT_FALSE(list.indexOfSlot(&elsewhere).has_value());
}

// Chunked walks start at any position and see every value from there once, in order.
TEST(ChunkedVectorTest, ChunkWalksAndSearchesSeeTheValuesInOrderFromAnyPosition)
{
    for (std::size_t size : sizesToCross) {
        List list;
        for (std::size_t i = 0; i < size; ++i) {
            list.push_back(static_cast<int>(i % 100));
        }
        for (std::size_t from : {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(32), size / 2, size}) {
            std::vector<int> walked;
            std::size_t next = from;
            // The callback gets a pointer to adjacent values, their count and the position of the
            // first; answering true continues the walk.
            bool const complete = list.forEachChunk(
                [&](int const* values, std::size_t count, std::size_t start) {
                    // The first chunk must begin exactly at the requested position, even in the
                    // middle of a stored chunk, and each later one where the last ended.
                    EXPECT_EQ(start, next);
                    EXPECT_GT(count, 0u);
                    walked.insert(walked.end(), values, values + count);
                    next = start + count;
                    return true;
                },
                from);
            EXPECT_TRUE(complete);
            std::vector<int> const all = contentsOf(list);
            // A start beyond the size, such as 31 in an empty list, is clamped here: the walk
            // should visit nothing and still count as complete.
            std::vector<int> const expected(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, size)), all.end());
            EXPECT_EQ(walked, expected) << size << " from " << from;
        }
        // The first of equal values is found, from a given position on.
        for (int wanted : {0, 31, 99, 100}) {
            std::vector<int> const all = contentsOf(list);
            auto const first = std::find(all.begin(), all.end(), wanted);
            // Stored values run from 0 to 99, so 100 is never present; a search without a match
            // answers the size, which is also the distance to the vector's end.
            EXPECT_EQ(list.find(wanted), static_cast<std::size_t>(first - all.begin())) << size;
            if (size > 150) {
                auto const later = std::find(all.begin() + 150, all.end(), wanted);
                // The answer counts from the front of the list, not from the start of the search:
                // with 1023 values, looking for 0 from 150 on gives 200.
                EXPECT_EQ(list.findIf([&](int value) { return value == wanted; }, 150),
                          static_cast<std::size_t>(later - all.begin()));
            }
        }
    }
}

TEST(ChunkedVectorTest, AWalkStopsWhereItIsToldTo)
{
    List list;
    for (int i = 0; i < 100; ++i) {
        list.push_back(i);
    }
    int chunks = 0;
    // The first call answers true and the second false, so the walk reports that it was cut short
    // and must not call a third time.
    EXPECT_FALSE(list.forEachChunk([&](int const*, std::size_t, std::size_t) { return ++chunks < 2; }));
    EXPECT_EQ(chunks, 2);
}

using CountedList = ChunkedVector<Counted>;

std::vector<int> valuesOf(CountedList const& list)
{
    std::vector<int> values;
    // Iterating by reference keeps this helper from adding to the copy count.
    for (Counted const& each : list) {
        values.push_back(each.value);
    }
    return values;
}

CountedList countedList(int size)
{
    CountedList list;
    for (int i = 0; i < size; ++i) {
        list.push_back(Counted(i));
    }
    return list;
}

// A list that no copy shares moves its values in place, as a vector does;
// one that a snapshot shares copies only the chunks from the edited position
// on, and the snapshot keeps what it had.
TEST(ChunkedVectorTest, InsertAndEraseMoveValuesInPlaceAndCopyOnlySharedChunksFromThePosition)
{
    constexpr int size = 1000;
    struct Edit {
        char const* name;
        std::function<void(CountedList&)> apply;
        std::function<void(std::vector<int>&)> expect;
        std::size_t position;
    };
    Edit const edits[] = {
        {"insert at the front", [](CountedList& l) { l.insert(0, Counted(-1)); },
         [](std::vector<int>& v) { v.insert(v.begin(), -1); }, 0},
        {"insert in the middle", [](CountedList& l) { l.insert(500, Counted(-1)); },
         [](std::vector<int>& v) { v.insert(v.begin() + 500, -1); }, 500},
        {"insert before the last", [](CountedList& l) { l.insert(size - 1, Counted(-1)); },
         [](std::vector<int>& v) { v.insert(v.end() - 1, -1); }, size - 1},
        {"erase the front", [](CountedList& l) { l.erase(0); }, [](std::vector<int>& v) { v.erase(v.begin()); }, 0},
        {"erase a range across chunks", [](CountedList& l) { l.erase(300, 700); },
         [](std::vector<int>& v) { v.erase(v.begin() + 300, v.begin() + 700); }, 300},
        {"erase up to the end", [](CountedList& l) { l.erase(10, size); },
         [](std::vector<int>& v) { v.erase(v.begin() + 10, v.end()); }, 10},
    };
    for (Edit const& edit : edits) {
        std::vector<int> expected(size);
        for (int i = 0; i < size; ++i) {
            expected[static_cast<std::size_t>(i)] = i;
        }
        std::vector<int> const original = expected;
        // The same edit on a plain vector gives the contents that both the unshared and the shared
        // list must reach.
        edit.expect(expected);

        CountedList alone = countedList(size);
        // Reset after the list is built, so that only copies made by the edit are counted.
        Counted::copies = 0;
        edit.apply(alone);
        EXPECT_EQ(Counted::copies, 0) << edit.name;
        EXPECT_EQ(valuesOf(alone), expected) << edit.name;

        CountedList live = countedList(size);
        CountedList const snapshot = live;
        Counted::copies = 0;
        edit.apply(live);
        // At most the values of the chunks from the position's on are copied.
        std::size_t const chunkStart = edit.position / CountedList::ChunkSize * CountedList::ChunkSize;
        // The division rounds the position down to the start of its chunk. With chunks of 32,
        // position 500 gives 480 and allows 520 copies, while position 0 allows all 1000.
        EXPECT_LE(static_cast<std::size_t>(Counted::copies), size - chunkStart) << edit.name;
        EXPECT_EQ(valuesOf(live), expected) << edit.name;
        EXPECT_EQ(valuesOf(snapshot), original) << edit.name;
    }
}

TEST(ChunkedVectorTest, AFailedCopyPartWayThroughAnEditLeavesListAndSnapshotAsTheyWere)
{
    constexpr int size = 300;
    std::vector<int> original(size);
    for (int i = 0; i < size; ++i) {
        original[static_cast<std::size_t>(i)] = i;
    }
    // The points range from the first copy to well into the edit, when other values have already
    // been copied. Each must fall within the copies both edits make, or nothing is thrown.
    for (int failAt : {0, 5, 40, 100}) {
        CountedList live = countedList(size);
        CountedList const snapshot = live;
        Counted::failCopyAt = failAt;
        EXPECT_THROW(live.insert(20, Counted(-1)), std::runtime_error) << failAt;
        // Armed anew for the erasure, which starts from the list the failed insertion had to leave
        // intact and still shared.
        Counted::failCopyAt = failAt;
        EXPECT_THROW(live.erase(20, 30), std::runtime_error) << failAt;
        Counted::failCopyAt = -1;
        EXPECT_EQ(valuesOf(live), original) << failAt;
        EXPECT_EQ(valuesOf(snapshot), original) << failAt;
        // The snapshot is still alive, so this insertion has to copy what it shares, now with
        // failures switched off; the old value 20 moves on to position 21.
        live.insert(20, Counted(-1)); // and the list still takes edits
        EXPECT_EQ(live[20].value, -1);
        EXPECT_EQ(live[21].value, 20);
    }
}

} // namespace
} // namespace kor::test
