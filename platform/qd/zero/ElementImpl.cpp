/*
 * Frees an element once its last counted reference is dropped.
 */
#include "qd/zero/ElementImpl.hpp"

namespace qd::zero {

ElementImpl::InvalidationHook ElementImpl::m_callback = nullptr;

void ElementImpl::removeRef() const noexcept
{
    if (sharedForever) {
        return;
    }
    // fetch_sub returns the old count, so 1 means none remain.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

ElementImpl::~ElementImpl() = default;

} // namespace qd::zero
