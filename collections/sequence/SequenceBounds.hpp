#pragma once
// The index checks of the sequence's positional operations. Every index is
// compared with the size as an unsigned 64-bit number, before anything is
// changed or an Operation is opened, so that no operation can read or write
// outside the stored handles.

#include <cstdint>

namespace qd::zero::internal {

// Raises std::out_of_range, naming `operation`, unless index < size: the
// position must hold a handle.
void requireStoredPosition(std::uint64_t index, std::uint64_t size, char const* operation);

// Raises std::out_of_range, naming `operation`, unless index <= size: the
// position may also be the end (an insertion there appends).
void requireInsertPosition(std::uint64_t index, std::uint64_t size, char const* operation);

} // namespace qd::zero::internal
