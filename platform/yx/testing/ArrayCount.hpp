#pragma once
// Test-only: how many host arrays exist, so that a test can prove that every
// array created on a path was destroyed or handed over.

#include <cstddef>

namespace yx::testing {

// Arrays created and not yet destroyed, nested ones included.
std::size_t liveArrayCount() noexcept;

} // namespace yx::testing
