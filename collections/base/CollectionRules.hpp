#pragma once
// The rules every family of reference collections follows, written once:
//
//   - which handles may enter (valid: non-empty and live) and which results may
//     take a proxy's place (valid and no proxy);
//   - the model check, before anything changes;
//   - the class check of the type-erased operations;
//   - the upkeep of the other end: after the container changed for an
//     entering element, before it changes for a leaving one;
//   - the change bracket: checks, then one Operation, `modifying`, the change
//     with its upkeep, and `commit` as the last step.

#include "collections/base/ElementCasts.hpp"
#include "values/bracket/ChangeBracket.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Class.hpp"


namespace qd::zero::rules {

// ---- handles -------------------------------------------------------------

inline bool isValid(ModelElement const& element) noexcept
{
    return static_cast<bool>(element);
}

inline bool isProxy(ModelElement const& element) noexcept
{
    return !element.isNull() && element->isProxy();
}

// A resolution result that may take a proxy's place: valid, and resolved.
inline bool isResolved(ModelElement const& element) noexcept
{
    return isValid(element) && !element->isProxy();
}

inline bool sameElement(ModelElement const& a, ModelElement const& b) noexcept
{
    return a.getImpl() == b.getImpl();
}

// ---- checks before an element enters --------------------------------------

// Raises (the framework's message) unless `element` may be referenced from the
// collection's owner; run before the Operation opens, also for proxies.
inline void checkModel(ReferenceCollection const& collection, ModelElement const& element)
{
    collection.checkCompatibleModel(element.getImpl());
}

// ---- class check of the type-erased operations -----------------------------

// Whether the element's class is `T`'s class or one of its subclasses.
template <class T>
bool conforms(ModelElement const& element)
{
    meta::Class const cls = element->getMetaClass();
    return !cls.isNull() && cls->conformsTo(T::metaClass());
}

// The entry of an adaptor operation that takes an element: false for an empty
// or dead element (the operation then does nothing); "CannotAddIncompatibleTypes"
// for an element of another class; true otherwise.
template <class T>
bool admitGeneric(ModelElement const& element)
{
    if (!isValid(element)) {
        return false;
    }
    if (!conforms<T>(element)) {
        raiseIncompatibleElement(element, T::metaClass());
    }
    return true;
}

// The entry of an adaptor query: whether it may look the element up at all.
// Never raises.
template <class T>
bool admitQuery(ModelElement const& element)
{
    return isValid(element) && conforms<T>(element);
}

// ---- other-end upkeep ------------------------------------------------------
//
// The single steps, for families whose order of steps is their own (a
// sequence's replacement); each does nothing for a collection without owner
// or for an empty element, and each is seen by the collection recorder.

// The owner is recorded in `element`'s opposite end (the owner's _inverseAddThis).
void addOwnerToOppositeEnd(ReferenceCollection& collection, ModelElement const& element);
// `element` records the owner in its opposite end by itself (its inverseAdd).
void elementAddsOwner(ReferenceCollection& collection, ModelElement const& element);
// `element` forgets the owner in its opposite end (its inverseRemove).
void elementRemovesOwner(ReferenceCollection& collection, ModelElement const& element);
// The owner becomes `element`'s container under the collection's property.
void containInOwner(ReferenceCollection& collection, ModelElement const& element);
// `element` no longer has a container.
void releaseFromOwner(ReferenceCollection& collection, ModelElement const& element);

// The rule for whole entries and exits:

// After `element` entered: the owner is recorded in its opposite end, or, for
// a containment, becomes its container. A collection without owner keeps no
// other end.
void upkeepEntering(ReferenceCollection& collection, ModelElement const& element);

// Before `element` leaves: it forgets the owner in its opposite end, or, for a
// containment, loses its container.
void upkeepLeaving(ReferenceCollection& collection, ModelElement const& element);

// ---- the change bracket ----------------------------------------------------

// Runs `change` inside one Operation after `modifying`, and commits
// (values/bracket/ChangeBracket.hpp, shared with the primitive collections).
using bracket::mutate;

} // namespace qd::zero::rules
