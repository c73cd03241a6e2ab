#include "collections/base/CollectionRules.hpp"

#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"

namespace qd::zero::rules {

void upkeepEntering(ReferenceCollection& collection, ModelElement const& element)
{
    if (!collection.owner || element.isNull()) {
        return;
    }
    if (collection.opposite) {
        collection.owner->_inverseAddThis(element, meta::Property(collection.opposite), false);
    } else if (collection.isComposite()) {
        collection.owner->_setContainedByThis(element, collection.getCollectionProperty());
    }
}

void upkeepLeaving(ReferenceCollection& collection, ModelElement const& element)
{
    if (!collection.owner || element.isNull()) {
        return;
    }
    if (collection.opposite) {
        testing::CollectionRecorder::record(testing::CollectionEvent::InverseRemoved, &collection,
                                            element.getImpl(), collection.owner);
        element->inverseRemove(ModelElement(collection.owner), meta::Property(collection.opposite));
    } else if (collection.isComposite()) {
        element->basicSetContainer(nullptr, meta::Property(), ModelElementImpl::NO_INDEX);
    }
}

} // namespace qd::zero::rules
