/*
 * Keeps the far side of a reference in step as elements enter or leave a collection. The two
 * upkeep functions choose one step by the collection's kind, and each step passes the same guard
 * before it touches owner or element.
 */
#include "collections/base/CollectionRules.hpp"

#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"

namespace qd::zero::rules {

namespace {

bool keepsOtherEnd(ReferenceCollection const& collection, ModelElement const& element) noexcept
{
    // The steps dereference both pointers without further tests, so each of them has to ask this
    // first.
    return collection.owner && !element.isNull();
}

} // namespace

void addOwnerToOppositeEnd(ReferenceCollection& collection, ModelElement const& element)
{
    if (keepsOtherEnd(collection, element)) {
        collection.owner->_inverseAddThis(element, meta::Property(collection.opposite), false);
    }
}

void elementAddsOwner(ReferenceCollection& collection, ModelElement const& element)
{
    if (keepsOtherEnd(collection, element)) {
        // Recorded before the call, so the event precedes any that `inverseAdd` itself sets off.
        testing::CollectionRecorder::record(testing::CollectionEvent::InverseAdded, &collection, element.getImpl(),
                                            collection.owner);
        element->inverseAdd(ModelElement(collection.owner), meta::Property(collection.opposite));
    }
}

void elementRemovesOwner(ReferenceCollection& collection, ModelElement const& element)
{
    if (keepsOtherEnd(collection, element)) {
        testing::CollectionRecorder::record(testing::CollectionEvent::InverseRemoved, &collection,
                                            element.getImpl(), collection.owner);
        element->inverseRemove(ModelElement(collection.owner), meta::Property(collection.opposite));
    }
}

void containInOwner(ReferenceCollection& collection, ModelElement const& element)
{
    if (keepsOtherEnd(collection, element)) {
        collection.owner->_setContainedByThis(element, collection.getCollectionProperty());
    }
}

void releaseFromOwner(ReferenceCollection& collection, ModelElement const& element)
{
    if (keepsOtherEnd(collection, element)) {
        // Container, property and index are reset together, so no stale position outlives the
        // container.
        element->basicSetContainer(nullptr, meta::Property(), ModelElementImpl::NO_INDEX);
    }
}

void upkeepEntering(ReferenceCollection& collection, ModelElement const& element)
{
    // The opposite is tested first: a composite collection that has one takes this branch and
    // never reaches `containInOwner`. With neither, nothing is done.
    if (collection.opposite) {
        addOwnerToOppositeEnd(collection, element);
    } else if (collection.isComposite()) {
        containInOwner(collection, element);
    }
}

void upkeepLeaving(ReferenceCollection& collection, ModelElement const& element)
{
    // Same order of tests as on entry, so an element leaves by the branch it came in through.
    if (collection.opposite) {
        elementRemovesOwner(collection, element);
    } else if (collection.isComposite()) {
        releaseFromOwner(collection, element);
    }
}

} // namespace qd::zero::rules
