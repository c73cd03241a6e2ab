#pragma once
// The base of the collections that hold a property's values when they are not
// elements: Integer and enumeration values, owned by an element (or, without
// an owner, by change storage). Values have no other end, so there is no
// containment or inverse upkeep, no proxy and no model check.
//
// The scripting layer tells the kinds apart by `getKind`: 0 a set, 1 a
// sequence, 2 the framework's primitive associative collection (which this
// library does not have).
//
// The framework's scripting layer reads and edits these collections through
// this base, and the library derives its collections from it, so the class
// is defined wholly here, inline, in the arrangement obel/factory/ObelMethod.hpp
// describes.

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/collections/GenericPrimitiveInterface.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/Property.hpp"

#include <vector>

namespace qd::zero {

class AbstractPrimitiveCollection : public AbstractOwnedCollection {
public:
    enum Kind : int { SetKind = 0, SequenceKind = 1, AssociativeKind = 2 };

    ~AbstractPrimitiveCollection() override = default;

    // Removes everything, in one Operation also when already empty.
    virtual void clear() = 0;
    virtual unsigned long size() const = 0;
    // One single, managed Value per element, in the collection's order; empty
    // when the collection's type is not known.
    virtual std::vector<Value> getAllValues() const = 0;
    // Values of another type than the element type raise
    // "CannotCastIncompatibleTypes" before anything changes.
    virtual void genericAdd(Value const& value) = 0;
    virtual void genericRemove(Value const& value) = 0;
    // The type-erased positional view; none by default.
    virtual GenericPrimitiveInterface* getGenericInterface() const { return nullptr; }
    virtual int getKind() const = 0;

protected:
    AbstractPrimitiveCollection(ModelElementImpl* owner, meta::PropertyImpl* property) noexcept
        : AbstractOwnedCollection(owner, meta::Property(property))
    {
    }
};

} // namespace qd::zero
