#pragma once
// The index checks of the sequence's positional operations. Every index is
// compared with the size as an unsigned 64-bit number, before anything is
// changed or an Operation is opened, so that no operation can read or write
// outside the stored handles. The comparisons are inline, as every read
// through a position makes one; only raising the failure is not.

#include <cstdint>

namespace qd::zero::internal {

// Raises std::out_of_range, naming `operation`, `index` and `size`; `rule`
// says what the index failed to be ("below", "within").
[[noreturn]] void raiseOutOfRange(std::uint64_t index, std::uint64_t size, char const* operation, char const* rule);

// Raises std::out_of_range, naming `operation`, unless index < size: the
// position must hold a handle.
inline void requireStoredPosition(std::uint64_t index, std::uint64_t size, char const* operation)
{
    if (index >= size) [[unlikely]] {
        raiseOutOfRange(index, size, operation, "below");
    }
}

// Raises std::out_of_range, naming `operation`, unless index <= size: the
// position may also be the end (an insertion there appends).
inline void requireInsertPosition(std::uint64_t index, std::uint64_t size, char const* operation)
{
    if (index > size) [[unlikely]] {
        raiseOutOfRange(index, size, operation, "within");
    }
}

} // namespace qd::zero::internal
