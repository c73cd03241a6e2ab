#pragma once
// The type of the keys of name-keyed maps: the String primitive type, built
// once per process and shared by every map's key Values and qualifier type.

#include "qd/zero/meta/Handles.hpp"

namespace qd::zero::detail {

// Empty only when the registry knows no String type.
meta::Type const& mapKeyType();

} // namespace qd::zero::detail
