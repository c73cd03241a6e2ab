/*
 * Formats a failed index check's operation, position, rule and size into one thrown message.
 */
#include "collections/sequence/SequenceBounds.hpp"

#include <stdexcept>
#include <string>

namespace qd::zero::internal {

void raiseOutOfRange(std::uint64_t index, std::uint64_t size, char const* operation, char const* rule)
{
    // Both texts must be non-null; index 3, size 3 and "below" give "position 3 is not below the
    // size 3".
    throw std::out_of_range(std::string(operation) + ": position " + std::to_string(index) + " is not " + rule
                            + " the size " + std::to_string(size));
}

} // namespace qd::zero::internal
