#include "qd/zero/ValueCells.hpp"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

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
    // The thread's end is watched for; once it has come, the thread keeps
    // nothing any more (the blocks would outlive it).
    bool armed;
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

// Frees the blocks the ending thread still keeps; what it frees afterwards
// goes straight to the heap.
void closeThread(void*) noexcept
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

void closeExitingThread() noexcept
{
    closeThread(nullptr);
}

// A thread's end is watched through a key rather than a thread-local object:
// a host frees cells from destructors of keys of its own, after the thread's
// thread-local objects are gone, when one registered then would never run.
// A value set while the key destructors run has its destructor called in a
// further round. The thread that ends the process runs no key destructors:
// it is closed by an exit handler instead.
struct ThreadEndKey {
    pthread_key_t key;
    bool made;
};

ThreadEndKey makeThreadEndKey() noexcept
{
    ThreadEndKey end{};
    end.made = pthread_key_create(&end.key, closeThread) == 0 && std::atexit(closeExitingThread) == 0;
    if (end.made) {
        // Threads call closeThread when they end, as long as the process
        // lives: the library stays loaded from here on.
        static char const inThisLibrary = 0;
        Dl_info self{};
        if (dladdr(&inThisLibrary, &self) != 0 && self.dli_fname) {
            (void)dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
    return end;
}

// Watches for the thread's end on the first block it keeps; false once it
// has ended, or when its end cannot be watched.
bool arm(ThreadBlocks& blocks) noexcept
{
    if (blocks.closed) {
        return false;
    }
    if (!blocks.armed) {
        static ThreadEndKey const end = makeThreadEndKey();
        if (!end.made || pthread_setspecific(end.key, &blocks) != 0) {
            return false;
        }
        blocks.armed = true;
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
    if (blocks.count[sizeClass] >= keptPerSize || !arm(blocks)) {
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
