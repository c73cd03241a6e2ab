#pragma once
// The host class system's messages (catalog "Ostrel:class") that this library
// raises; they go through the host's legacy error path (yxErrMsgId).

#include "values/messages/BaseMsgID.hpp"

namespace component_Ostrel::catalog_class {

inline constexpr char catalogName[] = "Ostrel:class";

// A method's self argument is no live element.
struct key_InvalidHandle : resource_core::BaseMsgID {
    key_InvalidHandle();
};

} // namespace component_Ostrel::catalog_class
