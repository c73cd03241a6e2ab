#pragma once
// Raising the failure of a zeroed host allocation: the foundation library's
// bad-allocation exception, caught as std::bad_alloc (see
// foundation/core/except/BadAlloc.hpp).

namespace qd::zero {

[[noreturn]] void reportAllocationFailure();

} // namespace qd::zero
