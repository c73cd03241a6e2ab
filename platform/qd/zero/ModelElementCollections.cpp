// The element side of reference collections: the container and inverse-end
// updates a collection asks of its owner, and the entries through which
// element classes reach a collection's basic operations.

#include "qd/zero/ModelElementImpl.hpp"

#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"

#include <algorithm>

namespace qd::zero {

using testing::CollectionEvent;
using testing::CollectionRecorder;

void ModelElementImpl::_inverseAddThis(ModelElement const& element, meta::Property const& opposite, bool)
{
    if (element.isNull()) {
        return;
    }
    CollectionRecorder::record(CollectionEvent::InverseAdded, nullptr, element.getImpl(), this);
    element->inverseAdd(ModelElement(this), opposite);
}

void ModelElementImpl::_inverseRemoveThis(ModelElement const& element, meta::Property const& opposite)
{
    if (element.isNull()) {
        return;
    }
    CollectionRecorder::record(CollectionEvent::InverseRemoved, nullptr, element.getImpl(), this);
    element->inverseRemove(ModelElement(this), opposite);
}

void ModelElementImpl::_setContainedByThis(ModelElement const& element, meta::Property const& property)
{
    if (element.isNull()) {
        return;
    }
    ModelElementImpl& member = *element.getImpl();
    if (member.m_container == this && member.m_containmentProperty == property) {
        return;
    }
    if (ModelElementImpl* const previous = member.m_container) {
        // The old container forgets the element before the element forgets it;
        // the handles keep both alive meanwhile.
        ModelElement const keepPrevious(previous);
        meta::Property const previousProperty = member.m_containmentProperty;
        previous->inverseRemove(element, previousProperty);
        member.basicSetContainer(nullptr, meta::Property(), NO_INDEX);
    }
    member.basicSetContainer(this, property, NO_INDEX);
}

bool ModelElementImpl::_inverseContainsThis(ModelElement const& element, meta::Property const& opposite) const
{
    if (element.isNull() || opposite.isNull()) {
        return false;
    }
    ModelElement const self(const_cast<ModelElementImpl*>(this));
    if (!opposite->isSingleValued()) {
        // A collection's Value points at the live collection, as an AbstractOwnedCollection.
        Value const value = element->getPropertyValue(opposite, ReflectionPrivateTag::NO_PROXY_RESOLVE);
        auto const* collection = dynamic_cast<ReferenceCollection const*>(
            static_cast<AbstractOwnedCollection const*>(value.data));
        if (collection) {
            std::vector<ModelElement> const members = collection->getAllValuesAndProxies();
            if (std::find(members.begin(), members.end(), self) != members.end()) {
                return true;
            }
        }
    }
    // A single reference answers for itself, also when it holds a proxy that
    // resolves to this element; a list answers for the proxies it holds.
    return element->inverseContainsProxyTo(self, opposite);
}

void ModelElementImpl::_basicAdd(ReferenceCollection* collection, ModelElement const& element)
{
    if (collection) {
        collection->basicAdd(element);
    }
}

void ModelElementImpl::_basicRemove(ReferenceCollection* collection, ModelElement const& element)
{
    if (collection) {
        collection->basicRemove(element);
    }
}

void ModelElementImpl::_basicClear(ReferenceCollection* collection)
{
    if (collection) {
        collection->basicClear();
    }
}

void ModelElementImpl::_basicCopyValues(ReferenceCollection* collection, ReferenceCollection const* other)
{
    if (!collection) {
        return;
    }
    if (other) {
        collection->basicCopyValues(*other);
        return;
    }
    collection->basicClear();
    // What the basic clear leaves is the proxies a family keeps apart from its
    // elements; its adaptor withdraws them.
    GenericCollectionInterface* const adaptor = collection->getGenericInterface();
    for (ModelElement const& left : collection->getAllValuesAndProxies()) {
        if (adaptor && !left.isNull() && left->isProxy()) {
            adaptor->genericRemove(left);
        }
    }
}

bool ModelElementImpl::_basicContainsProxyTo(ReferenceCollection* collection, ModelElement const& target)
{
    return collection && collection->basicContainsProxyTo(target);
}

} // namespace qd::zero
