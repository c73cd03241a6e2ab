#pragma once
// Reading an integer-like payload cell by its real size. An enumeration value
// normally sits in an 8-byte cell, an Integer in a 4-byte one, but a Value of
// an enumeration type may be built with an int cell too; the cell functions
// the Value carries tell which it holds.

#include "qd/zero/Value.hpp"
#include "values/value/TypeChecks.hpp"

#include <cstdint>

namespace qd::zero::payload {

// Whether `value`'s cell is a 4-byte int. This library's cell functions tell
// which cell it is; without them (a Value that only points at a cell), or
// with another side's (the scripting layer's marshalers make their own
// cells), the type decides: an enumeration's cell is the 8-byte one, any
// other type's the int.
inline bool hasIntCell(Value const& value) noexcept
{
    if (value.cloner == &Value::genericCloner<int> || value.deleter == &Value::genericDeleter<int>) {
        return true;
    }
    if (value.cloner == &Value::genericCloner<unsigned long> || value.deleter == &Value::genericDeleter<unsigned long>) {
        return false;
    }
    return !isEnumType(value.type);
}

// The low 32 bits of the cell as a signed value; 0 without a cell.
inline std::int32_t low32OfCell(Value const& value) noexcept
{
    if (!value.data) {
        return 0;
    }
    if (hasIntCell(value)) {
        return *static_cast<std::int32_t const*>(value.data);
    }
    return static_cast<std::int32_t>(*static_cast<unsigned long const*>(value.data));
}

} // namespace qd::zero::payload
