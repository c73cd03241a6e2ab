#pragma once
// The type-erased interfaces of the ordered and the keyed families. The base
// interface, with the defaults every adaptor shares, is the framework's
// (qd/zero/collections/GenericCollectionInterface.hpp).
//
// Each adaptor holds one non-owning pointer back to its collection and
// forwards to the collection's typed operations.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/collections/GenericCollectionInterface.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <vector>

namespace qd::zero {

// Positions count from 0; staying below the size (or at it, for the inserting
// operations) is the caller's obligation.
class GenericSequenceInterface : public GenericCollectionInterface {
public:
    bool isSequenceInterface() const override { return true; }

    virtual ModelElement genericAt(unsigned long index) = 0;
    virtual void genericInsert(ModelElement const& element, unsigned long index) = 0;
    virtual void genericReplace(ModelElement const& element, unsigned long index) = 0;
    virtual void genericRemoveAt(unsigned long index) = 0;
    // -1 when the element is not stored, or is empty, dead or of another class.
    virtual int genericIndexOf(ModelElement const& element) const = 0;
};

class GenericMapInterface : public GenericCollectionInterface {
public:
    bool isMapInterface() const override { return true; }

    // The element stored under the key the Value holds, or an empty handle.
    virtual ModelElement genericGet(Value const& key) const = 0;
    // The type of the keys.
    virtual meta::Type getQualifierType() const = 0;
    // One single Value per key, in key order.
    virtual std::vector<Value> genericKeys() const = 0;
};

} // namespace qd::zero
