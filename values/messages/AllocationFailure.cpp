/*
 * Turns a failed allocation into a thrown exception, never a return.
 */
#include "values/messages/AllocationFailure.hpp"

#include "foundation/core/except/BadAlloc.hpp"

namespace qd::zero {

void reportAllocationFailure()
{
    throw foundation::core::except::bad_alloc();
}

} // namespace qd::zero
