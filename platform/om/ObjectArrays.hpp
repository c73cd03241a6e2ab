#pragma once
// The host's own way of making object arrays of given host objects.

#include "obel/InternedName.hpp"

#include <vector>

struct yxArray_tag;

namespace obel {
class HostObject;
}

namespace om::detail {

// A 1 x n object array of `className` taking one count on each object.
yxArray_tag* makeObjectArray(obel::InternedName className, std::vector<obel::HostObject*> const& objects);

} // namespace om::detail
