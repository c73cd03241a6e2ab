#pragma once
// The host's zeroed allocation and its release. The host owns every package,
// class and method description once it is registered and frees it with
// `utFree`; so the library must take those blocks from the host's allocator,
// the C allocator's zeroing `calloc`, which the library reaches through
// `utCalloc`. The stand-in counts live blocks and can be told to fail the
// next allocation (ut/testing/AllocationControl.hpp), so tests can prove that
// a failed allocation hands nothing over and leaks nothing.

#include <cstddef>

// `count` zero-filled objects of `size` bytes, or null when the allocation fails.
void* utCalloc(std::size_t count, std::size_t size) noexcept;

// Releases a block from `utCalloc`; null is ignored.
void utFree(void* block) noexcept;
