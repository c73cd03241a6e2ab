#pragma once
// The message record every failure of the library is raised with: where the
// message is catalogued and its arguments in order. A plain value: copies are
// deep, comparison is field by field.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace resource_core {

// A message argument: a signed 64-bit integer, narrow text or UTF-16 text.
using MsgArgument = std::variant<long, std::string, std::u16string>;
static_assert(sizeof(long) == 8, "integer message arguments are 64-bit");

// The alternatives of MsgArgument by index, for readers of `arguments`.
inline constexpr std::size_t integerArgument = 0;
inline constexpr std::size_t narrowTextArgument = 1;
inline constexpr std::size_t utf16TextArgument = 2;

struct BaseMsgID {
    // `argumentCount` slots, each the integer 0 until the message fills it.
    // Throws std::invalid_argument for an empty catalog or key: such a message
    // could never be looked up.
    BaseMsgID(std::string catalog, std::string key, std::size_t argumentCount);

    std::vector<MsgArgument> arguments;
    std::string catalog; // "component:catalog", e.g. "qd0:messages"
    std::string key;     // the message's key in its catalog

    friend bool operator==(BaseMsgID const&, BaseMsgID const&) = default;
};

} // namespace resource_core
