/*
 * Replaces the program's unaligned operator new and delete with versions over malloc and free that
 * can keep count. Every form of new goes through counted() and every form of delete through
 * uncounted(), which share one flag and two totals. A HeapCounting object switches the flag on and
 * off, and heapUse() reads the totals. They are never reset, so a measure takes one reading before
 * its work and one after, and subtracts.
 */
#include "bench/HeapCounter.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace vel::bench {
namespace {

// Usable sizes, as malloc reports them, so that a block counts the same
// going out as coming in whichever form of delete frees it.
std::atomic<bool> counting{false};
// Signed, since freeing blocks made before counting began can take it below zero.
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::size_t> allocations{0};

void* counted(std::size_t size)
{
    // malloc(0) may return null, which would be taken for a failure, while operator new must give
    // a real pointer even for size 0.
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (!block) {
        throw std::bad_alloc();
    }
    if (counting.load(std::memory_order_relaxed)) {
        liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

void uncounted(void* block) noexcept
{
    if (block) {
        if (counting.load(std::memory_order_relaxed)) {
            // The size has to be asked for before the free, after which the block may no longer be
            // inspected.
            liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
        }
        std::free(block);
    }
}

} // namespace

HeapCounting::HeapCounting() noexcept
{
    counting.store(true, std::memory_order_relaxed);
}

HeapCounting::~HeapCounting()
{
    counting.store(false, std::memory_order_relaxed);
}

HeapUse heapUse() noexcept
{
    return {liveBytes.load(std::memory_order_relaxed), allocations.load(std::memory_order_relaxed)};
}

} // namespace vel::bench

// Aligned forms keep the library's own versions: their blocks never pass
// through the counted ones.
void* operator new(std::size_t size)
{
    return vel::bench::counted(size);
}
void* operator new[](std::size_t size)
{
    return vel::bench::counted(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    try {
        // counted() reports failure by throwing; this form is noexcept and must turn that into
        // null.
        return vel::bench::counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    try {
        return vel::bench::counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept
{
    vel::bench::uncounted(block);
}
void operator delete[](void* block) noexcept
{
    vel::bench::uncounted(block);
}
// The size passed in is ignored: the total works with usable sizes, which can exceed the requested
// one.
void operator delete(void* block, std::size_t) noexcept
{
    vel::bench::uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    vel::bench::uncounted(block);
}
void operator delete(void* block, std::nothrow_t const&) noexcept
{
    vel::bench::uncounted(block);
}
void operator delete[](void* block, std::nothrow_t const&) noexcept
{
    vel::bench::uncounted(block);
}
