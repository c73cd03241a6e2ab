#pragma once
// A host array owned by one scope: destroyed with `yxDestroyArray` unless released.

#include "yx/ArrayInterface.hpp"

#include <memory>

namespace yx {

struct DestroyArray {
    void operator()(yxArray_tag* array) const { yxDestroyArray(array); }
};

using UniqueArray = std::unique_ptr<yxArray_tag, DestroyArray>;

} // namespace yx
