/*
 * Checks the host allocator and a class built on it: utCalloc blocks come zeroed and are counted
 * until utFree, and obel::HostAllocated puts new and delete under the same count.
 * failNextAllocation makes one coming allocation fail, which gives null from utCalloc but a
 * bad_alloc_impl from new.
 */
#include "foundation/core/except/BadAlloc.hpp"
#include "obel/HostAllocated.hpp"
#include "ut/Allocation.hpp"
#include "ut/testing/AllocationControl.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

struct Described : obel::HostAllocated {
    // Counts constructor runs, so a test can tell that a failed new did not reach the constructor.
    // It is not reset, so compare it with an earlier value.
    static inline int constructed = 0;
    Described() { ++constructed; }
    char payload[40];
};

TEST(HostAllocation, BlocksAreZeroedAndCountedUntilFreed)
{
    // Counts are compared with the value at the start, since other blocks may be live already.
    std::size_t const before = ut::testing::liveAllocationCount();
    auto* block = static_cast<unsigned char*>(utCalloc(4, 16));
    ASSERT_NE(block, nullptr);
    unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(block, zeros, sizeof zeros), 0);
    EXPECT_EQ(ut::testing::liveAllocationCount(), before + 1);
    utFree(block);
    utFree(nullptr);
    EXPECT_EQ(ut::testing::liveAllocationCount(), before);
}

TEST(HostAllocation, OnlyTheNextAllocationFails)
{
    ut::testing::failNextAllocation();
    EXPECT_EQ(utCalloc(1, 8), nullptr);
    void* block = utCalloc(1, 8);
    EXPECT_NE(block, nullptr);
    utFree(block);
}

TEST(HostAllocation, AHostAllocatedObjectIsFreedByItsDeletingDestructor)
{
    std::size_t const before = ut::testing::liveAllocationCount();
    auto* object = new Described;
    EXPECT_EQ(ut::testing::liveAllocationCount(), before + 1);
    delete object;
    EXPECT_EQ(ut::testing::liveAllocationCount(), before);
}

TEST(HostAllocation, FailureRaisesTheFoundationBadAllocAndConstructsNothing)
{
    std::size_t const before = ut::testing::liveAllocationCount();
    int const constructedBefore = Described::constructed;
    ut::testing::failNextAllocation();
    try {
        (void)new Described;
        ADD_FAILURE() << "allocated";
    } catch (foundation::core::except::detail::bad_alloc_impl const&) {
    }
    // The allocation throws before the constructor can run, so neither count may move.
    EXPECT_EQ(Described::constructed, constructedBefore);
    EXPECT_EQ(ut::testing::liveAllocationCount(), before);
}

} // namespace
