#pragma once
// The heap as the program's operator new and delete see it: linked into a
// benchmark program, HeapCounter.cpp replaces them with counting versions,
// so that a measure can tell the bytes and blocks that a piece of work leaves
// on the heap.

#include <cstddef>

namespace vel::bench {

struct HeapUse {
    std::size_t liveBytes = 0;   // usable bytes of the blocks not yet freed
    std::size_t allocations = 0; // blocks asked for so far
};

// What the program's operator new has handed out so far, less what was freed.
HeapUse heapUse() noexcept;

} // namespace vel::bench
