#pragma once
// Runs of edits on a chunked map in which every edit is made to fail at its
// first point of failure, then at its second, and so on until it completes:
// a copy of a key or a value, or an allocation. The runs reach the places
// where an edit writes most: a root leaf that grows and splits, full leaves
// and branches that split, leaves that run down or empty, and a root that
// gives way to its only child. The checks read every entry as an (int, int)
// pair whatever the map holds.

#include "values/chunked/ChunkedMap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace kor::test {

enum class EditKind { Insert, InsertOrAssign, EraseKey, EraseAt };

struct MapEdit {
    EditKind kind;
    int key;
    int value = 0;
};

inline std::ostream& operator<<(std::ostream& out, MapEdit const& edit)
{
    static char const* const names[] = {"insert", "insertOrAssign", "erase", "erase at"};
    return out << names[static_cast<int>(edit.kind)] << ' ' << edit.key;
}

using Plain = std::map<int, int>;

// What an edit does to a std::map. `EraseAt` removes the first entry not
// before the key, or the first entry when there is none.
inline void expect(Plain& plain, MapEdit const& edit)
{
    switch (edit.kind) {
    case EditKind::Insert:
        plain.emplace(edit.key, edit.value);
        break;
    case EditKind::InsertOrAssign:
        plain.insert_or_assign(edit.key, edit.value);
        break;
    case EditKind::EraseKey:
        plain.erase(edit.key);
        break;
    case EditKind::EraseAt:
        if (!plain.empty()) {
            auto const at = plain.lower_bound(edit.key);
            plain.erase(at == plain.end() ? plain.begin() : at);
        }
        break;
    }
}

// `Entries` says what a map holds: its type `Map`, how `key(int)` and
// `value(int)` make its keys and values, and how `plain` reads either back.
template <class Entries>
void applyTo(typename Entries::Map& map, MapEdit const& edit)
{
    switch (edit.kind) {
    case EditKind::Insert:
        map.insert(Entries::key(edit.key), Entries::value(edit.value));
        break;
    case EditKind::InsertOrAssign:
        map.insertOrAssign(Entries::key(edit.key), Entries::value(edit.value));
        break;
    case EditKind::EraseKey:
        map.erase(Entries::key(edit.key));
        break;
    case EditKind::EraseAt:
        if (!map.empty()) {
            auto const at = map.lower_bound(Entries::key(edit.key));
            map.erase(at == map.end() ? map.begin() : at);
        }
        break;
    }
}

// A map of ints, read as it is.
struct IntEntries {
    using Map = qd::zero::ChunkedMap<int, int>;
    static int key(int k) { return k; }
    static int value(int v) { return v; }
    static int plain(int v) { return v; }
};

template <class Entries>
bool holds(typename Entries::Map const& map, Plain const& plain)
{
    return map.size() == plain.size() &&
           std::equal(map.begin(), map.end(), plain.begin(), plain.end(), [](auto const& entry, auto const& expected) {
               return Entries::plain(entry.first) == expected.first && Entries::plain(entry.second) == expected.second;
           });
}

// Keys 0, 4, 8, ... inserted in ascending order, each holding its own key:
// every leaf but the last then holds half a leaf (Fanout / 2 entries), the
// last up to a whole one, and every branch but the last holds half its room
// of children, the last up to Fanout.
template <class Entries>
typename Entries::Map ascendingMap(int size)
{
    typename Entries::Map map;
    for (int i = 0; i < size; ++i) {
        map.insert(Entries::key(4 * i), Entries::value(4 * i));
    }
    return map;
}
inline Plain ascendingPlain(int size)
{
    Plain plain;
    for (int i = 0; i < size; ++i) {
        plain.emplace(4 * i, 4 * i);
    }
    return plain;
}

struct EditRun {
    char const* name;
    int initialSize; // as ascendingMap builds it
    std::vector<MapEdit> edits;
};

inline std::vector<EditRun> editRuns()
{
    // The sizes follow the map's own: a leaf of an ascending map holds `half`
    // entries, keys 0 to 4 * (half - 1), the next leaf 4 * half on.
    constexpr int fanout = static_cast<int>(IntEntries::Map::Fanout);
    constexpr int half = fanout / 2;
    constexpr int quarter = fanout / 4;
    std::vector<EditRun> runs;
    // Scattered keys, so that entries go in before, between and after others.
    auto const scattered = [](int i, int count) { return i * 7 % count * 4; };

    EditRun& grows = runs.emplace_back(EditRun{"a root leaf grows, doubles and splits", 0, {}});
    for (int i = 0; i < 40; ++i) {
        grows.edits.push_back({EditKind::Insert, scattered(i, 40), i});
        if (i % 6 == 5) {
            grows.edits.push_back({EditKind::InsertOrAssign, scattered(i - 3, 40), -i});
        }
    }

    // Below two branch levels, `half` more keys fill the first leaf, and the
    // next one below the second leaf's first key splits it.
    EditRun& fills = runs.emplace_back(EditRun{"a full leaf below two branch levels splits", 700, {}});
    for (int i = 0; i < half; ++i) {
        fills.edits.push_back({EditKind::Insert, 4 * i + 1, -i});
    }
    fills.edits.push_back({EditKind::Insert, 2, -100});
    fills.edits.push_back({EditKind::Insert, 4 * half - 2, -101});
    fills.edits.push_back({EditKind::InsertOrAssign, 4 * 350, -102});
    fills.edits.push_back({EditKind::InsertOrAssign, 4 * 350 + 2, -103});

    // The root branch holds Fanout leaves, the last one full: a new largest
    // key splits the leaf, the root and grows a level.
    int const fullRoot = (fanout - 1) * half + fanout;
    runs.push_back({"a full last leaf splits its full root",
                    fullRoot,
                    {{EditKind::Insert, 4 * fullRoot, -1},
                     {EditKind::Insert, 4 * fullRoot + 1, -2},
                     {EditKind::EraseKey, 4 * fullRoot},
                     {EditKind::EraseAt, 4 * (fullRoot / 2) + 1}}});
    // One branch of half its room below the root, then a full one whose last
    // leaf is full.
    int const fullBranch = half * half + fullRoot;
    runs.push_back({"a full leaf splits a full branch below the root",
                    fullBranch,
                    {{EditKind::Insert, 4 * fullBranch, -1},
                     {EditKind::InsertOrAssign, 4 * fullBranch + 1, -2},
                     {EditKind::InsertOrAssign, 4 * fullBranch + 1, -3}}});

    // Below two branch levels the second leaf runs empty and leaves its
    // branch; the first one runs down below a quarter of its room.
    EditRun& empties = runs.emplace_back(EditRun{"a leaf below two branch levels runs empty", 700, {}});
    for (int i = 0; i < half; ++i) {
        empties.edits.push_back({i % 2 == 0 ? EditKind::EraseKey : EditKind::EraseAt, 4 * half + 4 * i});
    }
    for (int i = 0; i < half - quarter + 2; ++i) {
        empties.edits.push_back({EditKind::EraseKey, 4 * i});
    }

    int const twoLeaves = fanout + half;
    EditRun& drains = runs.emplace_back(EditRun{"a two-leaf map drains and its root gives way", twoLeaves, {}});
    for (int i = 0; i < twoLeaves; ++i) {
        drains.edits.push_back({i % 2 == 0 ? EditKind::EraseKey : EditKind::EraseAt, scattered(i, twoLeaves)});
    }
    return runs;
}

// What a failed edit may leave held: nothing at all, or the nodes it copied
// on its way to the leaf, which hold the same entries (the map then holds
// them alone, no longer sharing them with the snapshot).
enum class FailureLeaves { Nothing, TheCopiedWay };

// Runs `run`, making each edit fail at every point in turn: `failAt(n)` lets
// n points pass and fails the next, `disarm()` lets all pass; `held()`
// counts what the map holds (live instances, allocations). With `shared`, a
// snapshot shares the tree before every edit, so that the edit copies the
// nodes it writes to, and the snapshot keeps its contents; with
// `sharedEditsFail` too, every such edit must meet a failure (a copy of a
// node cannot be had without one) before it completes.
template <class Entries, class Failure, class FailAt, class Disarm, class Held>
void failEveryEditAtEachPoint(EditRun const& run, bool shared, bool sharedEditsFail, FailureLeaves leaves,
                              FailAt failAt, Disarm disarm, Held held)
{
    using Map = typename Entries::Map;
    Map map = ascendingMap<Entries>(run.initialSize);
    Plain expected = ascendingPlain(run.initialSize);
    for (MapEdit const& edit : run.edits) {
        std::optional<Map> snapshot;
        if (shared) {
            snapshot.emplace(map);
        }
        bool const mustFail = shared && sharedEditsFail && !map.empty(); // an empty map has no tree to share
        Plain after = expected;
        expect(after, edit);
        int failures = 0;
        for (int point = 0;; ++point) {
            auto const heldBefore = held();
            failAt(point);
            bool failed = false;
            try {
                applyTo<Entries>(map, edit);
            } catch (Failure const&) {
                failed = true;
            }
            disarm();
            if (snapshot) {
                ASSERT_TRUE(holds<Entries>(*snapshot, expected))
                    << run.name << ", " << edit << ", failing at " << point;
            }
            if (!failed) {
                ASSERT_TRUE(holds<Entries>(map, after)) << run.name << ", " << edit << ", failing at " << point;
                break;
            }
            ++failures;
            ASSERT_TRUE(holds<Entries>(map, expected)) << run.name << ", " << edit << ", failing at " << point;
            if (leaves == FailureLeaves::Nothing) {
                ASSERT_EQ(held(), heldBefore) << run.name << ", " << edit << ", failing at " << point;
            }
            ASSERT_LT(point, 1000) << run.name << ", " << edit << " never completes";
        }
        if (mustFail) {
            EXPECT_GT(failures, 0) << run.name << ", " << edit << " wrote to the snapshot's tree without copying";
        }
        expected = std::move(after);
    }
}

} // namespace kor::test
