/*
 * Wraps the C allocator's calloc and free with an atomic count of live blocks and a one-shot
 * failure switch for tests.
 */
#include "ut/Allocation.hpp"

#include "ut/testing/AllocationControl.hpp"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> failNext{false};
std::atomic<std::size_t> liveBlocks{0};

} // namespace

void* utCalloc(std::size_t count, std::size_t size) noexcept
{
    if (failNext.exchange(false)) {
        return nullptr;
    }
    // Zero arguments become 1, because calloc may answer null for an empty request and null must
    // mean failure.
    void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
    if (block != nullptr) {
        ++liveBlocks;
    }
    return block;
}

void utFree(void* block) noexcept
{
    if (block != nullptr) {
        --liveBlocks;
        std::free(block);
    }
}

void ut::testing::failNextAllocation() noexcept
{
    failNext = true;
}

std::size_t ut::testing::liveAllocationCount() noexcept
{
    return liveBlocks;
}
