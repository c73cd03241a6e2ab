#pragma once
// What one open transaction level has recorded so far.

#include "qd/zero/ModelElement.hpp"

#include <cstdint>
#include <vector>

namespace qd::zero::detail {

struct TransactionLevel {
    std::uint64_t serial = 0; // unique within the model
    std::vector<ModelElement> created;   // in creation order
    std::vector<ModelElement> destroyed; // in destruction order

    // Hands everything over to the enclosing level when an inner level commits.
    void foldInto(TransactionLevel& outer);
};

} // namespace qd::zero::detail
