#pragma once
// The host's one way of making a host array, so that every array is counted.

#include "yx/Array.hpp"

#include <vector>

namespace yx::detail {

yxArray_tag* newArray(ClassId classId, std::vector<std::size_t> dims);

} // namespace yx::detail
