/*
 * Gives the base of internal failures its out-of-line destructor.
 */
#include "foundation/core/except/IInternalException.hpp"

namespace foundation::core::except {

IInternalException::~IInternalException() noexcept = default;

} // namespace foundation::core::except
