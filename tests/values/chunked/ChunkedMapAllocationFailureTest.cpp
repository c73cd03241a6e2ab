// The chunked map when an allocation fails part-way through an edit: the
// map, and a snapshot sharing its tree, are left as they were, and nothing
// allocated for the edit stays behind. This executable replaces the global
// allocation functions to place the failures, so it holds these tests alone.

#include "values/chunked/ChunkedMap.hpp"

#include "tests/values/chunked/ChunkedMapEditRuns.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

// Allocations pass until `failAfter` more have passed; below zero all pass.
// `outstanding` counts the blocks allocated and not yet freed, `allocated`
// every block handed out.
long failAfter = -1;
long outstanding = 0;
long allocated = 0;

void* allocate(std::size_t size) noexcept
{
    if (failAfter == 0) {
        return nullptr;
    }
    if (failAfter > 0) {
        --failAfter;
    }
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (block) {
        ++outstanding;
        ++allocated;
    }
    return block;
}
// Kept out of line: inlined into a caller that allocated with new, the call
// to free would look to the compiler like a mismatched release.
[[gnu::noinline]] void deallocate(void* block) noexcept
{
    if (block) {
        --outstanding;
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* const block = allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return allocate(size);
}
void operator delete(void* block) noexcept
{
    deallocate(block);
}
void operator delete[](void* block) noexcept
{
    deallocate(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    deallocate(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    deallocate(block);
}
void operator delete(void* block, std::nothrow_t const&) noexcept
{
    deallocate(block);
}
void operator delete[](void* block, std::nothrow_t const&) noexcept
{
    deallocate(block);
}

namespace kor::test {
namespace {

void failEveryAllocationInTurn(bool shared)
{
    for (EditRun const& run : editRuns()) {
        long const before = outstanding;
        failEveryEditAtEachPoint<IntEntries, std::bad_alloc>(
            run, shared, true, FailureLeaves::TheCopiedWay, [](int point) { failAfter = point; }, [] { failAfter = -1; },
            [] { return outstanding; });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Whatever a failure left held went with the map.
        EXPECT_EQ(outstanding, before) << run.name;
    }
}

TEST(ChunkedMapAllocationFailureTest, AFailedAllocationLeavesAMapSharedWithASnapshotAsItWas)
{
    failEveryAllocationInTurn(true);
}

// Alone, a map allocates to grow a leaf and to split; shrinking a leaf
// that ran down is given up when no room can be had, and the erasure goes on.
TEST(ChunkedMapAllocationFailureTest, AFailedAllocationLeavesAMapAloneAsItWas)
{
    failEveryAllocationInTurn(false);
}

// A leaf copied for a write shares its entries: an edit of a map of
// thousands that a snapshot shares allocates its own entry, one leaf and the
// branches above it (with the nodes of a split), never a block per entry.
TEST(ChunkedMapAllocationFailureTest, AnEditOfASharedMapAllocatesOnlyTheWayToItsLeaf)
{
    constexpr int size = 3000;
    struct Edit {
        char const* name;
        void (*apply)(IntEntries::Map&);
    };
    Edit const edits[] = {
        {"insert before all", [](IntEntries::Map& m) { m.insert(-1, 0); }},
        {"insert in the middle", [](IntEntries::Map& m) { m.insert(4 * 1500 + 1, 0); }},
        {"insert after all", [](IntEntries::Map& m) { m.insert(4 * size, 0); }},
        {"assign", [](IntEntries::Map& m) { m.insertOrAssign(4 * 700, 0); }},
        {"erase in the middle", [](IntEntries::Map& m) { m.erase(4 * 1700); }},
    };
    for (Edit const& edit : edits) {
        IntEntries::Map live = ascendingMap<IntEntries>(size);
        IntEntries::Map const snapshot = live;
        long const before = allocated;
        edit.apply(live);
        EXPECT_LE(allocated - before, 8) << edit.name;
        EXPECT_TRUE(holds<IntEntries>(snapshot, ascendingPlain(size))) << edit.name;
    }
}

} // namespace
} // namespace kor::test
