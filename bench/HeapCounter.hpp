#pragma once
// The heap as the program's operator new and delete see it: linked into a
// benchmark program, HeapCounter.cpp replaces them with versions that count
// while a HeapCounting is alive, so that a measure can tell the bytes and
// blocks that a piece of work leaves on the heap. Outside one they only
// allocate and free: the counting would otherwise weigh on every timed row,
// and most on the one that allocates most.

#include <cstddef>
#include <cstdint>

namespace vel::bench {

struct HeapUse {
    std::int64_t liveBytes = 0;  // usable bytes handed out while counting, less those freed while counting
    std::size_t allocations = 0; // blocks asked for while counting
};

// Counts from its construction to its destruction; not nested, and not
// while another thread allocates. A block made before counting began and
// freed during it counts against the figure: a measure builds what it
// measures from scratch inside the counting.
class HeapCounting {
public:
    HeapCounting() noexcept;
    HeapCounting(HeapCounting const&) = delete;
    HeapCounting& operator=(HeapCounting const&) = delete;
    ~HeapCounting();
};

// What the counted operator new has handed out so far, less what was freed.
HeapUse heapUse() noexcept;

} // namespace vel::bench
