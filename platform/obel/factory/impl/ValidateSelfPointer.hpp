#pragma once
// The host factory's check of a method's or property's self: an empty or
// dead handle (its `operator bool` false) raises the host's "InvalidHandle"
// before anything else happens. The value-address form checks the self
// value a self-dispatched method computed.

#include "matrix/HostError.hpp"
#include "obel/factory/impl/Invoker.hpp"

namespace obel::factory::impl {

template <class Handle>
void validateSelfPointer(Handle const& self)
{
    if (!static_cast<bool>(self)) {
        matrix::raiseHostError("InvalidHandle");
    }
}

inline void validateSelfPointer(void const* value, Invoker const& /*invoker*/)
{
    if (value == nullptr) {
        matrix::raiseHostError("InvalidHandle");
    }
}

} // namespace obel::factory::impl
