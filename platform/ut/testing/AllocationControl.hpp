#pragma once
// Test-only control over the host's zeroed allocator (ut/Allocation.hpp).
// Driven from one thread at a time.

#include <cstddef>

namespace ut::testing {

// The next `utCalloc` fails (answers null); later ones succeed again.
void failNextAllocation() noexcept;

// Blocks from `utCalloc` not yet released with `utFree`.
std::size_t liveAllocationCount() noexcept;

} // namespace ut::testing
