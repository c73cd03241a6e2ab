#pragma once
// Descriptions the host frees with `utFree` (packages, classes, methods) live
// in the host's zeroed allocation: their deleting destructors release the
// block with `utFree`, whether the object came from `operator new` below or
// was built in place in a block from `utCalloc`.

#include "foundation/core/except/BadAlloc.hpp"
#include "ut/Allocation.hpp"

#include <cstddef>

namespace obel {

struct HostAllocated {
    // A zeroed host block; the foundation's bad-allocation exception when the host has none.
    static void* operator new(std::size_t size)
    {
        if (void* block = utCalloc(1, size)) {
            return block;
        }
        throw foundation::core::except::bad_alloc();
    }
    static void operator delete(void* block) noexcept { utFree(block); }
    // Building in a block the caller took from `utCalloc`.
    static void* operator new(std::size_t, void* block) noexcept { return block; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace obel
