#pragma once
// The framework's type-erased view of an element collection, for code that
// does not know the element class. Every collection owns exactly one; the
// scripting layer tells the kinds apart only through the three tests below.
//
// The defaults here are the ones every adaptor shares; sequence and map
// adaptors refine them (collections/base/GenericInterfaces.hpp).

#include "qd/zero/ModelElement.hpp"

namespace qd::zero {

class GenericCollectionInterface {
public:
    GenericCollectionInterface() noexcept = default;
    GenericCollectionInterface(GenericCollectionInterface const&) = delete;
    GenericCollectionInterface& operator=(GenericCollectionInterface const&) = delete;
    virtual ~GenericCollectionInterface();

    virtual unsigned long genericSize() const = 0;
    virtual void genericAdd(ModelElement const& element) = 0;
    // Unordered collections have no positions: the index is ignored.
    virtual void genericEnsureAt(ModelElement const& element, unsigned long /*index*/) { genericAdd(element); }
    virtual void genericRemove(ModelElement const& element) = 0;
    // Removes everything, keeping the other ends.
    virtual void genericClear() = 0;
    virtual void genericBasicClear() = 0;
    virtual bool genericContains(ModelElement const& element) const = 0;

    virtual bool isSequenceInterface() const { return false; }
    virtual bool isMapInterface() const { return false; }
    virtual bool isMultimapInterface() const { return false; }
};

} // namespace qd::zero
