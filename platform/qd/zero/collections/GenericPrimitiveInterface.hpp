#pragma once
// The framework's type-erased view of a collection of values that are not
// elements (Integer or enumeration values), for code that does not know the
// value type: every value crosses as a qd::zero::Value.
//
// Only ordered primitive collections have one; a primitive set answers none.

#include "qd/zero/Value.hpp"

namespace qd::zero {

class GenericPrimitiveInterface {
public:
    GenericPrimitiveInterface() noexcept = default;
    GenericPrimitiveInterface(GenericPrimitiveInterface const&) = delete;
    GenericPrimitiveInterface& operator=(GenericPrimitiveInterface const&) = delete;
    virtual ~GenericPrimitiveInterface();
};

// Positions count from 0. Every index is checked against the size before
// anything changes: std::out_of_range unless it names a stored value (or the
// end, for genericInsert).
class GenericPrimitiveSequenceInterface : public GenericPrimitiveInterface {
public:
    // A Value of the element at `index`, typed by the collection's property.
    virtual Value genericAt(unsigned long index) = 0;
    // Inserts before `index`; the size appends.
    virtual void genericInsert(Value const& value, unsigned long index) = 0;
    virtual void genericReplace(Value const& value, unsigned long index) = 0;
    virtual void genericRemoveAt(unsigned long index) = 0;
    // The position of the first equal element; -1 when there is none.
    virtual int genericIndexOf(Value const& value) const = 0;
};

} // namespace qd::zero
