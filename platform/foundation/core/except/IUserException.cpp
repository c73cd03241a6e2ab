/*
 * Gives the base of user-facing exceptions its out-of-line destructor.
 */
#include "foundation/core/except/IUserException.hpp"

namespace foundation::core::except {

IUserException::~IUserException() noexcept = default;

} // namespace foundation::core::except
