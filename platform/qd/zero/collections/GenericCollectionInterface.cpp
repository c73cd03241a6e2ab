/*
 * Anchors the element view's vtable in one place through its out-of-line destructor.
 */
#include "qd/zero/collections/GenericCollectionInterface.hpp"

namespace qd::zero {

GenericCollectionInterface::~GenericCollectionInterface() = default;

} // namespace qd::zero
