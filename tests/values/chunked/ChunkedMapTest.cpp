// The chunked map against std::map: the same edits give the same entries in
// the same order and the same answers to every search, across leaf and
// branch boundaries, while leaves grow, split, shrink and empty; a copy
// keeps its entries whatever is done to the map it was taken from (and the
// other way round); every entry is destroyed once; and an edit that fails
// part-way leaves the map and its copies as they were.

#include "values/chunked/ChunkedMap.hpp"

#include "tests/values/chunked/ChunkedMapEditRuns.hpp"
#include "tests/values/chunked/Counted.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kor::test {
namespace {

using qd::zero::ChunkedMap;
using IntMap = ChunkedMap<int, int>;

static_assert(std::forward_iterator<IntMap::const_iterator>);
// The sizes and boundaries below are those of leaves and branches of 16.
static_assert(IntMap::Fanout == 16);

std::string describe(int key)
{
    return std::to_string(key);
}
std::string describe(std::u16string const& key)
{
    std::ostringstream out;
    out << "u\"" << std::hex;
    for (char16_t unit : key) {
        out << "\\x" << static_cast<unsigned>(unit);
    }
    out << '"';
    return out.str();
}

// A key space: `of` numbers keys injectively; `beforeAll` and `afterAll`
// come before and after every key it numbers.
template <class K>
struct KeySpace {
    K (*of)(int);
    K beforeAll;
    K afterAll;
};

KeySpace<int> const intKeys{[](int i) { return i; }, INT_MIN, INT_MAX};

// Strings of one to seven code units from both ends of the range and the
// middle, so that keys are prefixes of others and compare on units above
// 0x7FFF, which std::u16string orders as unsigned.
std::u16string stringKey(int i)
{
    static constexpr char16_t units[] = {u'A', u'a', u'z', u'\x00e9', u'\xd7ff', u'\xffff'};
    std::u16string key;
    for (unsigned n = static_cast<unsigned>(i) + 1; n > 0; n = (n - 1) / 6) {
        key.push_back(units[(n - 1) % 6]);
    }
    return key;
}
KeySpace<std::u16string> const stringKeys{stringKey, u"", std::u16string(8, u'\xffff')};

// Keys drawn from [0, keyRange), so that edits collide often when the range
// is small against the map; `growPercent` of the edits insert (or assign),
// the others erase. `untilEmpty` runs until the map is empty.
struct Phase {
    int keyRange;
    int steps;
    int growPercent;
    int checkEvery;
};
constexpr int untilEmpty = -1;

// A chunked map and a std::map given the same edits; every edit's answer is
// compared, and `check` compares the entries and every kind of search.
template <class K>
class Differential {
public:
    Differential(KeySpace<K> space, std::uint32_t seed) : keys(space), random(seed) {}

    void insert(K const& key, int value)
    {
        ASSERT_EQ(map.insert(key, value), expected.emplace(key, value).second) << describe(key);
    }
    void insertOrAssign(K const& key, int value)
    {
        map.insertOrAssign(key, value);
        expected.insert_or_assign(key, value);
    }
    void erase(K const& key) { ASSERT_EQ(map.erase(key), expected.erase(key) == 1) << describe(key); }
    // Erases the first entry not before `key` (the first one when there is
    // none), by position; the entry after it is answered.
    void eraseAt(K const& key)
    {
        if (expected.empty()) {
            return;
        }
        auto at = map.lower_bound(key);
        auto expectedAt = expected.lower_bound(key);
        if (expectedAt == expected.end()) {
            at = map.begin();
            expectedAt = expected.begin();
        }
        ASSERT_TRUE(sameEntry(at, expectedAt)) << describe(key);
        auto const next = map.erase(at);
        ASSERT_TRUE(sameEntry(next, expected.erase(expectedAt))) << "after erasing at " << describe(key);
    }

    void run(Phase const& phase)
    {
        for (int step = 0; phase.steps == untilEmpty ? !expected.empty() : step < phase.steps; ++step) {
            edit(phase);
            ASSERT_EQ(map.size(), expected.size()) << "step " << step;
            if (step % phase.checkEvery == 0) {
                check(phase.keyRange);
            }
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        check(phase.keyRange);
    }

    // The entries in order, and find, lower_bound and upper_bound (with the
    // entries after them) of keys present and absent, before and after all.
    void check(int keyRange)
    {
        ASSERT_EQ(map.size(), expected.size());
        ASSERT_EQ(map.empty(), expected.empty());
        ASSERT_EQ(static_cast<std::size_t>(std::distance(map.begin(), map.end())), expected.size());
        ASSERT_TRUE(std::equal(map.begin(), map.end(), expected.begin(), expected.end(),
                               [](auto const& a, auto const& b) { return a.first == b.first && a.second == b.second; }));
        std::vector<K> probes{keys.beforeAll, keys.afterAll};
        // Half the range beyond the keys drawn gives absent keys among them.
        if (keyRange <= 64) {
            for (int i = 0; i < 2 * keyRange; ++i) {
                probes.push_back(keys.of(i));
            }
        } else {
            for (int i = 0; i < 256; ++i) {
                probes.push_back(keys.of(static_cast<int>(random() % (2 * static_cast<unsigned>(keyRange)))));
            }
        }
        for (K const& probe : probes) {
            ASSERT_TRUE(sameEntry(map.find(probe), expected.find(probe))) << "find " << describe(probe);
            ASSERT_TRUE(sameRun(map.lower_bound(probe), expected.lower_bound(probe)))
                << "lower_bound " << describe(probe);
            ASSERT_TRUE(sameRun(map.upper_bound(probe), expected.upper_bound(probe)))
                << "upper_bound " << describe(probe);
        }
    }

    // One edit at random, of a key drawn from the phase's range.
    void edit(Phase const& phase)
    {
        K const key = keys.of(static_cast<int>(random() % static_cast<unsigned>(phase.keyRange)));
        int const value = static_cast<int>(random() % 1000);
        bool const grow = static_cast<int>(random() % 100) < phase.growPercent;
        bool const either = random() % 2 == 0;
        if (grow && either) {
            insert(key, value);
        } else if (grow) {
            insertOrAssign(key, value);
        } else if (either) {
            erase(key);
        } else {
            eraseAt(key);
        }
    }

    KeySpace<K> keys;
    std::mt19937 random;
    ChunkedMap<K, int> map;
    std::map<K, int> expected;

private:
    using Iterator = typename ChunkedMap<K, int>::const_iterator;
    using ExpectedIterator = typename std::map<K, int>::const_iterator;

    ::testing::AssertionResult sameEntry(Iterator at, ExpectedIterator expectedAt) const
    {
        if ((at == map.end()) != (expectedAt == expected.end())) {
            return ::testing::AssertionFailure()
                   << (at == map.end() ? "the end instead of an entry" : "an entry instead of the end");
        }
        if (at != map.end() && (at->first != expectedAt->first || at->second != expectedAt->second)) {
            return ::testing::AssertionFailure() << describe(at->first) << " = " << at->second << " instead of "
                                                 << describe(expectedAt->first) << " = " << expectedAt->second;
        }
        return ::testing::AssertionSuccess();
    }
    // The entry at `at` and the two after it, so that steps cross leaves.
    ::testing::AssertionResult sameRun(Iterator at, ExpectedIterator expectedAt) const
    {
        for (int i = 0; i < 3; ++i) {
            if (auto same = sameEntry(at, expectedAt); !same) {
                return same << " at step " << i;
            }
            if (at == map.end()) {
                break;
            }
            Iterator const was = at++;
            ExpectedIterator const expectedWas = expectedAt++;
            if (!sameEntry(was, expectedWas)) {
                return ::testing::AssertionFailure() << "a postfix step answers another entry than the one it left";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

struct Scenario {
    char const* name;
    std::vector<Phase> phases;
};

// Maps of one leaf and of a few below one branch (up to 40 entries, leaves
// of 16), of two branch levels (up to 1,400) and of three or four (about
// 44,000); each grows, runs down (leaves shrink and empty, roots give way),
// drains and grows again.
std::vector<Scenario> const scenarios = {
    {"within one leaf and across a few", {{40, 400, 70, 2}, {40, 400, 30, 2}, {40, untilEmpty, 0, 1}, {40, 300, 80, 2}}},
    {"across two branch levels",
     {{1400, 4000, 80, 100}, {1400, 4000, 35, 100}, {1400, untilEmpty, 0, 100}, {1400, 2000, 90, 100}}},
    {"across three and four branch levels",
     {{60000, 80000, 100, 5000}, {60000, 20000, 50, 5000}, {60000, untilEmpty, 0, 5000}, {60000, 20000, 100, 5000}}},
};

template <class K>
void runScenario(KeySpace<K> const& keys, Scenario const& scenario)
{
    SCOPED_TRACE(scenario.name);
    Differential<K> differential(keys, 20260801);
    for (std::size_t i = 0; i < scenario.phases.size(); ++i) {
        SCOPED_TRACE("phase " + std::to_string(i));
        differential.run(scenario.phases[i]);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(ChunkedMapTest, RandomEditsOfIntKeysMatchAStdMap)
{
    for (Scenario const& scenario : scenarios) {
        runScenario(intKeys, scenario);
    }
}

TEST(ChunkedMapTest, RandomEditsOfStringKeysMatchAStdMap)
{
    runScenario(stringKeys, scenarios[0]);
    runScenario(stringKeys, scenarios[1]);
}

// Filled and emptied in one order, the leaves hold half their room (and the
// last one the rest), unlike after random edits: with leaves and branches of
// 16, a branch level is added at 17 entries, a second at 137, a third at
// 1,097 and a fourth at 8,777.
TEST(ChunkedMapTest, FillsAndEmptiesInOrderAcrossLeafAndBranchBoundaries)
{
    struct Order {
        char const* name;
        std::function<int(int i, int size)> keyAt; // the i-th key inserted
        std::function<void(Differential<int>&, int size)> empty;
    };
    Order const orders[] = {
        {"ascending, erased from the front by the position each erasure answers",
         [](int i, int) { return i; },
         [](Differential<int>& d, int size) {
             auto at = d.map.begin();
             auto expectedAt = d.expected.begin();
             while (at != d.map.end()) {
                 at = d.map.erase(at);
                 expectedAt = d.expected.erase(expectedAt);
                 ASSERT_TRUE(at == d.map.begin());
                 ASSERT_EQ(d.map.size(), d.expected.size());
                 if (expectedAt != d.expected.end()) {
                     ASSERT_EQ(at->first, expectedAt->first);
                 }
                 if (d.map.size() % 997 == 0) {
                     d.check(size);
                 }
             }
             ASSERT_TRUE(d.expected.empty());
         }},
        {"descending, erased by key from the back",
         [](int i, int size) { return size - 1 - i; },
         [](Differential<int>& d, int size) {
             for (int key = size - 1; key >= 0; --key) {
                 d.erase(key);
                 if (key % 997 == 0) {
                     d.check(size);
                 }
             }
         }},
        {"from both ends inwards, erased every other by key and the rest from the middle",
         [](int i, int size) { return i % 2 == 0 ? i / 2 : size - 1 - i / 2; },
         [](Differential<int>& d, int size) {
             for (int key = 0; key < size; key += 2) {
                 d.erase(key);
             }
             d.check(size);
             while (!d.expected.empty()) {
                 d.eraseAt(size / 2);
                 if (d.map.size() % 997 == 0) {
                     d.check(size);
                 }
             }
         }},
    };
    for (Order const& order : orders) {
        for (int size : {1, 3, 4, 5, 8, 9, 15, 16, 17, 31, 32, 33, 136, 137, 138, 1023, 1024, 1025, 1096, 1097, 1098,
                         12000}) {
            SCOPED_TRACE(std::string(order.name) + ", " + std::to_string(size) + " entries");
            Differential<int> d(intKeys, 7);
            for (int i = 0; i < size; ++i) {
                int const key = order.keyAt(i, size);
                d.insert(key, -key);
                int const filled = i + 1;
                if ((size <= 64 && filled <= 40) || filled % 512 <= 1 || filled == size) {
                    d.check(size);
                }
            }
            order.empty(d, size);
            d.check(size);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_TRUE(d.map.begin() == d.map.end());
        }
    }
}

// std::u16string compares code units as unsigned numbers, and a prefix
// before every string it starts.
TEST(ChunkedMapTest, StringKeysRunInTheOrderOfTheirCodeUnits)
{
    std::vector<std::u16string> const inOrder = {
        u"",  u"A", u"Z",      u"a",      u"ab",     u"abc",    u"ab\xffff",
        u"b", u"z", u"\x00e9", u"\x0100", u"\xd800", u"\xffff", u"\xffff\xffff",
    };
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round) {
        std::vector<std::u16string> shuffled = inOrder;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        ChunkedMap<std::u16string, int> map;
        std::map<std::u16string, int> expected;
        for (std::u16string const& key : shuffled) {
            EXPECT_TRUE(map.insert(key, static_cast<int>(key.size())));
            expected.emplace(key, static_cast<int>(key.size()));
        }
        std::vector<std::u16string> keys;
        for (auto const& entry : map) {
            keys.push_back(entry.first);
        }
        EXPECT_EQ(keys, inOrder);
        EXPECT_TRUE(std::equal(map.begin(), map.end(), expected.begin(), expected.end(),
                               [](auto const& a, auto const& b) { return a.first == b.first; }));
    }

    ChunkedMap<std::u16string, int> map;
    for (std::u16string const& key : inOrder) {
        map.insert(key, 0);
    }
    auto const keyOrEnd = [&](auto at) { return at == map.end() ? std::string("end") : describe(at->first); };
    auto const named = [](char16_t const* key) { return key ? describe(key) : std::string("end"); };
    struct Row {
        std::u16string probe;
        char16_t const* lower; // the key lower_bound answers, or null for the end
        char16_t const* upper; // the key upper_bound answers
    };
    Row const rows[] = {
        {u"", u"", u"A"},
        {u"ab", u"ab", u"abc"},
        {u"aa", u"ab", u"ab"},
        {u"ab\x0001", u"abc", u"abc"},
        {u"abd", u"ab\xffff", u"ab\xffff"},
        {u"ab\xffff\x0001", u"b", u"b"},
        {u"\x00ff", u"\x0100", u"\x0100"},
        {u"\xffff", u"\xffff", u"\xffff\xffff"},
        {u"\xffff\xffff", u"\xffff\xffff", nullptr},
        {std::u16string(u"\xffff\xffff\x0000", 3), nullptr, nullptr},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(keyOrEnd(map.lower_bound(row.probe)), named(row.lower)) << describe(row.probe);
        EXPECT_EQ(keyOrEnd(map.upper_bound(row.probe)), named(row.upper)) << describe(row.probe);
        bool const present = row.lower && row.probe == row.lower;
        EXPECT_EQ(map.find(row.probe) != map.end(), present) << describe(row.probe);
    }
}

// ---- copies ----------------------------------------------------------------

MapEdit randomEdit(std::mt19937& random, int keyRange, int value)
{
    return {static_cast<EditKind>(random() % 4), static_cast<int>(random() % static_cast<unsigned>(keyRange)), value};
}

IntMap evenKeys(int count)
{
    IntMap map;
    for (int i = 0; i < count; ++i) {
        map.insert(2 * i, i);
    }
    return map;
}
using EntryList = std::vector<std::pair<int, int>>;
EntryList contentsOf(IntMap const& map)
{
    return {map.begin(), map.end()};
}
EntryList contentsOf(Plain const& plain)
{
    return {plain.begin(), plain.end()};
}

TEST(ChunkedMapTest, ACopySharesItsTreeUntilEitherSideIsWritten)
{
    struct Write {
        char const* name;
        std::function<void(IntMap&)> apply;
    };
    Write const writes[] = {
        {"insert before all", [](IntMap& m) { m.insert(-1, 0); }},
        {"insert between", [](IntMap& m) { m.insert(2001, 0); }},
        {"insert after all", [](IntMap& m) { m.insert(4000, 0); }},
        {"assign a present key", [](IntMap& m) { m.insertOrAssign(1000, -1); }},
        {"assign a free key", [](IntMap& m) { m.insertOrAssign(1001, -1); }},
        {"erase by key", [](IntMap& m) { m.erase(1998); }},
        {"erase the first by position", [](IntMap& m) { m.erase(m.begin()); }},
        {"clear", [](IntMap& m) { m.clear(); }},
    };
    for (Write const& write : writes) {
        for (bool writeTheCopy : {false, true}) {
            SCOPED_TRACE(std::string(write.name) + (writeTheCopy ? " on the copy" : " on the original"));
            IntMap original = evenKeys(2000);
            auto const taken = contentsOf(original);
            IntMap copy = original;
            EXPECT_TRUE(copy.sharesContentsWith(original));
            // Reads copy nothing.
            (void)copy.find(1000);
            (void)original.lower_bound(1001);
            (void)original.upper_bound(3998);
            EXPECT_EQ(contentsOf(copy), taken);
            EXPECT_TRUE(original.sharesContentsWith(copy));

            IntMap& written = writeTheCopy ? copy : original;
            IntMap const& other = writeTheCopy ? original : copy;
            write.apply(written);
            EXPECT_FALSE(written.sharesContentsWith(other));
            EXPECT_FALSE(other.sharesContentsWith(written));
            EXPECT_EQ(contentsOf(other), taken);
            EXPECT_NE(contentsOf(written), taken);
        }
    }
}

TEST(ChunkedMapTest, SnapshotsKeepTheirEntriesWhateverIsDoneToEitherSide)
{
    Differential<int> live(intKeys, 99);
    struct Snapshot {
        IntMap map;
        Plain taken;
    };
    std::vector<Snapshot> snapshots;
    // One snapshot never written to is read through an iterator taken at
    // once, which edits of the others leave valid.
    IntMap frozen;
    Plain frozenTaken;
    IntMap::const_iterator frozenFrom;
    std::mt19937 random(5);
    Phase const phase{3000, 1, 60, 1};
    for (int step = 0; step < 8000; ++step) {
        live.edit(phase);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        unsigned const roll = random() % 100;
        if (roll < 3) {
            snapshots.push_back({live.map, live.expected});
            EXPECT_TRUE(snapshots.back().map.sharesContentsWith(live.map) || live.map.empty());
        } else if (roll < 10 && !snapshots.empty()) {
            // Snapshots are edited too: neither the live map nor the other
            // snapshots see it.
            Snapshot& edited = snapshots[random() % snapshots.size()];
            MapEdit const edit = randomEdit(random, 3000, -step);
            applyTo<IntEntries>(edited.map, edit);
            expect(edited.taken, edit);
        } else if (roll < 11 && !snapshots.empty()) {
            snapshots.erase(snapshots.begin() + static_cast<std::ptrdiff_t>(random() % snapshots.size()));
        }
        if (step == 4000) {
            frozen = live.map;
            frozenTaken = live.expected;
            frozenFrom = frozen.lower_bound(1500);
        }
        if (step % 2000 == 0) {
            for (Snapshot const& snapshot : snapshots) {
                ASSERT_EQ(contentsOf(snapshot.map), contentsOf(snapshot.taken)) << "at step " << step;
            }
        }
    }
    for (Snapshot const& snapshot : snapshots) {
        EXPECT_EQ(contentsOf(snapshot.map), contentsOf(snapshot.taken));
    }
    EXPECT_EQ(EntryList(frozenFrom, frozen.end()), EntryList(frozenTaken.lower_bound(1500), frozenTaken.end()));
    live.check(3000);
}

TEST(ChunkedMapTest, EqualMapsHoldTheSameEntriesInOrderHoweverTheirTreesWereBuilt)
{
    IntMap ascending;
    IntMap descending;
    for (int i = 0; i < 3000; ++i) {
        ascending.insert(i, i);
        descending.insert(2999 - i, 2999 - i);
    }
    EXPECT_FALSE(ascending.sharesContentsWith(descending));
    EXPECT_TRUE(ascending == descending);
    descending.insertOrAssign(1500, -1);
    EXPECT_FALSE(ascending == descending);
    descending.insertOrAssign(1500, 1500);
    EXPECT_TRUE(ascending == descending);
    descending.erase(2999);
    EXPECT_FALSE(ascending == descending);
    EXPECT_TRUE(IntMap() == IntMap());
    EXPECT_FALSE(IntMap() == ascending);
}

TEST(ChunkedMapTest, SwapMoveAndAssignmentHandOverTheWholeTree)
{
    IntMap big = evenKeys(1000);
    IntMap const snapshot = big;
    IntMap small = evenKeys(3);
    auto const bigEntries = contentsOf(big);
    auto const smallEntries = contentsOf(small);

    big.swap(small);
    EXPECT_EQ(contentsOf(big), smallEntries);
    EXPECT_EQ(contentsOf(small), bigEntries);
    EXPECT_TRUE(small.sharesContentsWith(snapshot));

    IntMap moved = std::move(small);
    EXPECT_TRUE(moved.sharesContentsWith(snapshot));
    EXPECT_TRUE(small.empty()); // a moved-from map is empty
    EXPECT_TRUE(small.begin() == small.end());
    EXPECT_FALSE(small.sharesContentsWith(IntMap()));

    big = moved;
    EXPECT_TRUE(big.sharesContentsWith(snapshot));
    big = static_cast<IntMap const&>(big);
    EXPECT_EQ(contentsOf(big), bigEntries);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(contentsOf(snapshot), bigEntries);
    EXPECT_EQ(contentsOf(big), bigEntries);
}

// ---- ownership and failures ----------------------------------------------

// Keys and values both counted, so that a failing copy can be a key's or a
// value's.
struct CountedEntries {
    using Map = ChunkedMap<Counted, Counted>;
    static Counted key(int k) { return Counted(k); }
    static Counted value(int v) { return Counted(v); }
    static int plain(Counted const& c) { return c.value; }
};
using CountedMap = CountedEntries::Map;

class ChunkedMapOwnershipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Counted::live = 0;
        Counted::copies = 0;
        Counted::failCopyAt = -1;
        Counted::destroyedTwice = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(Counted::live, 0) << "entries leaked or destroyed twice";
        EXPECT_EQ(Counted::destroyedTwice, 0);
    }
};

TEST_F(ChunkedMapOwnershipTest, EveryEntryIsDestroyedOnceWhenItsLastHolderGoes)
{
    std::mt19937 random(3);
    CountedMap live;
    Plain expected;
    std::vector<std::pair<CountedMap, Plain>> snapshots;
    for (int step = 0; step < 5000; ++step) {
        unsigned const roll = random() % 100;
        if (roll < 2) {
            snapshots.emplace_back(live, expected);
        } else if (roll < 3 && !snapshots.empty()) {
            snapshots.erase(snapshots.begin() + static_cast<std::ptrdiff_t>(random() % snapshots.size()));
        } else if (roll < 10 && !snapshots.empty()) {
            auto& [snapshot, taken] = snapshots[random() % snapshots.size()];
            MapEdit const edit = randomEdit(random, 1500, step);
            applyTo<CountedEntries>(snapshot, edit);
            expect(taken, edit);
        } else {
            MapEdit const edit = randomEdit(random, 1500, step);
            applyTo<CountedEntries>(live, edit);
            expect(expected, edit);
        }
    }
    for (auto const& [snapshot, taken] : snapshots) {
        EXPECT_TRUE(holds<CountedEntries>(snapshot, taken));
    }
    EXPECT_TRUE(holds<CountedEntries>(live, expected));
    snapshots.clear();
    // With its snapshots gone, the map holds its own entries alone.
    EXPECT_EQ(Counted::live, 2 * static_cast<int>(live.size()));
    CountedMap const last = live;
    live.clear();
    EXPECT_EQ(Counted::live, 2 * static_cast<int>(last.size()));
}

TEST_F(ChunkedMapOwnershipTest, AssigningReleasesTheOldValueAndAnInsertRefusedTheOfferedOne)
{
    CountedMap map = ascendingMap<CountedEntries>(100);
    ASSERT_EQ(Counted::live, 200);
    map.insertOrAssign(Counted(200), Counted(-1));
    EXPECT_EQ(Counted::live, 200);
    EXPECT_FALSE(map.insert(Counted(200), Counted(-2)));
    EXPECT_EQ(Counted::live, 200);
    EXPECT_EQ(map.find(Counted(200))->second.value, -1);
    {
        CountedMap const snapshot = map;
        map.insertOrAssign(Counted(40), Counted(-3));
        EXPECT_EQ(snapshot.find(Counted(40))->second.value, 40);
        EXPECT_EQ(map.find(Counted(40))->second.value, -3);
    }
    // The snapshot's copy of the leaf went with it.
    EXPECT_EQ(Counted::live, 200);
    EXPECT_TRUE(map.erase(Counted(40)));
    EXPECT_EQ(Counted::live, 198);
}

// A map moves its entries' holds within a leaf, and a leaf copied for a
// write shares the entries of the one a snapshot keeps: no edit copies a key
// or a value, shared or not, and an assignment to a shared entry gives the
// map an entry of its own without touching the snapshot's.
TEST_F(ChunkedMapOwnershipTest, AnEditCopiesNoKeyAndNoValueEvenOfASharedMap)
{
    constexpr int size = 3000;
    struct Edit {
        char const* name;
        std::function<void(CountedMap&)> apply;
        int copiesAlone; // erasing at a position keeps its key to find the entry after it
    };
    Edit const edits[] = {
        {"insert before all", [](CountedMap& m) { m.insert(Counted(-1), Counted(0)); }, 0},
        {"insert in the middle", [](CountedMap& m) { m.insert(Counted(4 * 1500 + 1), Counted(0)); }, 0},
        {"insert after all", [](CountedMap& m) { m.insert(Counted(4 * size), Counted(0)); }, 0},
        {"assign", [](CountedMap& m) { m.insertOrAssign(Counted(4 * 700), Counted(0)); }, 0},
        {"erase the first", [](CountedMap& m) { m.erase(Counted(0)); }, 0},
        {"erase in the middle", [](CountedMap& m) { m.erase(Counted(4 * 1700)); }, 0},
        {"erase the last by position", [](CountedMap& m) { m.erase(m.lower_bound(Counted(4 * (size - 1)))); }, 1},
    };
    Plain const original = ascendingPlain(size);
    for (Edit const& edit : edits) {
        CountedMap alone = ascendingMap<CountedEntries>(size);
        Counted::copies = 0;
        edit.apply(alone);
        EXPECT_EQ(Counted::copies, edit.copiesAlone) << edit.name;

        CountedMap live = ascendingMap<CountedEntries>(size);
        CountedMap const snapshot = live;
        Counted::copies = 0;
        edit.apply(live);
        EXPECT_EQ(Counted::copies, edit.copiesAlone) << edit.name;
        EXPECT_TRUE(holds<CountedEntries>(snapshot, original)) << edit.name;
        EXPECT_TRUE(std::equal(live.begin(), live.end(), alone.begin(), alone.end(),
                               [](auto const& a, auto const& b) {
                                   return a.first.value == b.first.value && a.second.value == b.second.value;
                               }))
            << edit.name;
    }
}

// An edit that finds nothing to change leaves the tree shared: it copies
// nothing, so it cannot fail on a copy either.
TEST_F(ChunkedMapOwnershipTest, AnEditThatFindsNothingToChangeCopiesNothing)
{
    constexpr int size = 2000;
    struct NoChange {
        char const* name;
        std::function<bool(CountedMap&)> apply; // answers whether it changed the map
    };
    NoChange const edits[] = {
        {"insert under a present key", [](CountedMap& m) { return m.insert(Counted(40), Counted(-1)); }},
        {"erase an absent key between two", [](CountedMap& m) { return m.erase(Counted(41)); }},
        {"erase an absent key before all", [](CountedMap& m) { return m.erase(Counted(-1)); }},
        {"erase an absent key after all", [](CountedMap& m) { return m.erase(Counted(4 * size)); }},
    };
    Plain const original = ascendingPlain(size);
    for (NoChange const& edit : edits) {
        CountedMap live = ascendingMap<CountedEntries>(size);
        CountedMap const snapshot = live;
        Counted::copies = 0;
        Counted::failCopyAt = 0;
        bool changed = true;
        EXPECT_NO_THROW(changed = edit.apply(live)) << edit.name;
        Counted::failCopyAt = -1;
        EXPECT_FALSE(changed) << edit.name;
        EXPECT_EQ(Counted::copies, 0) << edit.name;
        EXPECT_TRUE(live.sharesContentsWith(snapshot)) << edit.name;
        EXPECT_TRUE(holds<CountedEntries>(live, original)) << edit.name;
    }
}

// Shared entries leave few copies to fail (an erasure at a position copies
// its key); each that does leaves map and snapshot as they were.
TEST_F(ChunkedMapOwnershipTest, AFailedCopyLeavesTheMapAndItsSnapshotAsTheyWere)
{
    for (EditRun const& run : editRuns()) {
        failEveryEditAtEachPoint<CountedEntries, std::runtime_error>(
            run, true, false, FailureLeaves::Nothing, [](int point) { Counted::failCopyAt = point; },
            [] { Counted::failCopyAt = -1; }, [] { return Counted::live; });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_EQ(Counted::live, 0) << run.name;
    }
}

} // namespace
} // namespace kor::test
