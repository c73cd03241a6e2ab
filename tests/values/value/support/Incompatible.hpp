#pragma once
// What a call raised as "CannotCastIncompatibleTypes": the type name it
// carried, or nothing when the call returned.

#include "values/messages/MessageException.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace kor::test {

using IncompatibleTypes =
    foundation::core::except::Exception<qd0::messages::CannotCastIncompatibleTypes, std::exception, void>;

// The message text for a refused Value of type `typeName` (empty for a typeless Value).
inline std::string incompatibleText(std::string const& typeName)
{
    return "qd0:messages:CannotCastIncompatibleTypes(" + typeName + ")";
}

inline std::optional<std::string> raisedIncompatible(std::function<void()> const& call)
{
    try {
        call();
    } catch (IncompatibleTypes const& raised) {
        return std::string(raised.what());
    }
    return std::nullopt;
}

} // namespace kor::test
