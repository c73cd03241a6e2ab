#pragma once
// What the foundation library needs to know of a client's message to name and
// word it. Message records belong to the client libraries, each with its own
// argument types; they describe themselves in these neutral terms, with every
// argument already turned into text.

#include <string>
#include <vector>

namespace foundation::core::except {

struct MessageDescription {
    std::string catalog;                  // "component:catalog", e.g. "qd0:messages"
    std::string key;                      // the message's key in that catalog
    std::vector<std::u16string> arguments; // in message order
};

} // namespace foundation::core::except
