#include "qd/zero/ValueCells.hpp"

// Under AddressSanitizer a kept block is poisoned, so that a cell read or
// written after it was destroyed is still reported while the block waits
// for its next cell; the blocks a thread keeps are reachable from it, and
// freed when it ends, so that the leak check sees them too.
#if defined(__SANITIZE_ADDRESS__)
#define KOR_CELLS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOR_CELLS_POISONED 1
#endif
#endif

#if defined(KOR_CELLS_POISONED)
#include <sanitizer/asan_interface.h>
#define KOR_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KOR_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KOR_POISON(address, size) ((void)(address), (void)(size))
#define KOR_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace qd::zero::cells::detail {

namespace {

// Enough for the cells a thread has alive between a burst of reads and the
// next; the rest go back to the heap, so that a thread that only frees what
// others made keeps no more than this.
constexpr unsigned keptPerSize = 64;

// A kept block holds the link to the next one in its first bytes.
struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that a thread reaches it with one access and no guard.
// Initial-exec: the platform library is loaded with the program (or with the
// library that needs it), and these few bytes fit the static TLS reserve.
struct ThreadBlocks {
    FreeBlock* free[sizeClasses];
    unsigned count[sizeClasses];
    // The thread's clean-up is set up; once it has run, the thread keeps
    // nothing any more (the blocks would outlive it).
    bool cleanUpArmed;
    bool closed;
};

constinit thread_local ThreadBlocks t_blocks [[gnu::tls_model("initial-exec")]] = {};

FreeBlock* take(ThreadBlocks& blocks, unsigned sizeClass) noexcept
{
    FreeBlock* const block = blocks.free[sizeClass];
    if (block) {
        KOR_UNPOISON(block, sizeof(FreeBlock));
        blocks.free[sizeClass] = block->next;
        --blocks.count[sizeClass];
    }
    return block;
}

// Frees the blocks a thread still keeps when the thread ends.
struct CleanUp {
    ~CleanUp()
    {
        ThreadBlocks& blocks = t_blocks;
        blocks.closed = true;
        for (unsigned i = 0; i < sizeClasses; ++i) {
            while (FreeBlock* const block = take(blocks, i)) {
                KOR_UNPOISON(block, blockSizes[i]);
                ::operator delete(block);
            }
        }
    }
};

// Registers the clean-up on the first block a thread keeps; false once the
// thread's thread-local objects are being destroyed.
bool armCleanUp(ThreadBlocks& blocks) noexcept
{
    if (blocks.closed) {
        return false;
    }
    if (!blocks.cleanUpArmed) {
        thread_local CleanUp cleanUp;
        (void)cleanUp;
        blocks.cleanUpArmed = true;
    }
    return true;
}

} // namespace

void* allocateBlock(unsigned sizeClass)
{
    if (FreeBlock* const block = take(t_blocks, sizeClass)) {
        KOR_UNPOISON(block, blockSizes[sizeClass]);
        return block;
    }
    return ::operator new(blockSizes[sizeClass]);
}

void releaseBlock(void* memory, unsigned sizeClass) noexcept
{
    ThreadBlocks& blocks = t_blocks;
    if (blocks.count[sizeClass] >= keptPerSize || !armCleanUp(blocks)) {
        KOR_UNPOISON(memory, blockSizes[sizeClass]);
        ::operator delete(memory);
        return;
    }
    auto* const block = static_cast<FreeBlock*>(memory);
    KOR_UNPOISON(block, sizeof(FreeBlock));
    block->next = blocks.free[sizeClass];
    KOR_POISON(block, blockSizes[sizeClass]);
    blocks.free[sizeClass] = block;
    ++blocks.count[sizeClass];
}

} // namespace qd::zero::cells::detail
