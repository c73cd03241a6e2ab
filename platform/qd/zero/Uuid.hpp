#pragma once
// Element identifiers.

#include <boost/uuid/uuid.hpp>

#include <string_view>

namespace qd::zero {

using Uuid = boost::uuids::uuid;

// A fresh random (version 4) identifier.
Uuid generateNewUuid();

// Parses the 8-4-4-4-12 text form; throws std::invalid_argument for anything else.
Uuid parseUuid(std::string_view text);

} // namespace qd::zero
