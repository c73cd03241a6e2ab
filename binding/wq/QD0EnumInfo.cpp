/*
 * Cuts the suffix only at the end: "int32 scalar" gives "int32", and "int32" comes back unchanged.
 */
#include "binding/wq/QD0EnumInfo.hpp"

namespace qd::zero::wq {

std::string underlyingClassName(std::string_view typeName)
{
    constexpr std::string_view suffix = " scalar";
    if (typeName.ends_with(suffix)) {
        typeName.remove_suffix(suffix.size());
    }
    return std::string(typeName);
}

} // namespace qd::zero::wq
