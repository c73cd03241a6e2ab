#pragma once
// A message record in the foundation library's neutral terms, which it needs
// to word the message: integer and narrow (UTF-8) arguments become UTF-16 text.

#include "foundation/core/except/MessageDescription.hpp"
#include "values/messages/BaseMsgID.hpp"

namespace resource_core {

foundation::core::except::MessageDescription describe(BaseMsgID const& message);

} // namespace resource_core
