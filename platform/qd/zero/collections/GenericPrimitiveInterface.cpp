/*
 * Anchors the primitive view's vtable here; the destructor is its only virtual.
 */
#include "qd/zero/collections/GenericPrimitiveInterface.hpp"

namespace qd::zero {

GenericPrimitiveInterface::~GenericPrimitiveInterface() = default;

} // namespace qd::zero
