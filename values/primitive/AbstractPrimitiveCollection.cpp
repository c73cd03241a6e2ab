/*
 * Wraps the raw property for the owned-collection base and supplies a default for type-erased
 * access.
 */
#include "values/primitive/AbstractPrimitiveCollection.hpp"

#include "qd/zero/meta/Property.hpp"

namespace qd::zero {

AbstractPrimitiveCollection::AbstractPrimitiveCollection(ModelElementImpl* owner, meta::PropertyImpl* property) noexcept
    : AbstractOwnedCollection(owner, meta::Property(property))
{
}

AbstractPrimitiveCollection::~AbstractPrimitiveCollection() = default;

// Null unless a derived collection overrides this, as PrimitiveSequence does.
GenericPrimitiveInterface* AbstractPrimitiveCollection::getGenericInterface() const
{
    return nullptr;
}

} // namespace qd::zero
