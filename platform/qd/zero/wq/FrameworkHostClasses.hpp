#pragma once
// The host classes of the framework's scripting layer: the model
// ("qd.zero.Model", the name `Model::metaClass()` carries, constructed without
// inputs), the metaclass ("qd.zero.meta.Class", `meta::Class::metaClass()`,
// with its "QualifiedName"), and the reference
// collections ("qd.zero.Sequence", "qd.zero.Set", "qd.zero.Map",
// "qd.zero.Multimap") with the methods "size", "at" (1-based, in the
// collection's order), "add", "remove" and "contains", which reach the
// collection's generic interface. Elements cross as host objects of their
// class's dotted name; a new binding of an element holds one reference on it.
//
// A model object holds one reference on its model; a metaclass object one
// on its class; a collection object, bound by whoever hands it out, gives
// back the reference that binding took on the collection's owner when the
// host lets it go.
//
// The primitive collections ("qd.zero.PrimitiveSequence", "qd.zero.PrimitiveSet")
// have "size", "at", "add" and "remove", each value one value of the
// collection's type, converted by that type's marshaler. They have no
// "contains": a Value from a marshaler and one from the collection carry
// comparators of different sides, which never compare equal.
//
// The native object bound to a collection's object, of either kind, is its
// `AbstractOwnedCollection` part (qd/zero/wq/detail/HostCrossing.hpp); one of
// the other kind than the class holds is an invalid handle.

struct yxArray_tag;

namespace qd::zero {
class AbstractOwnedCollection;
}

namespace qd::zero::wq {

// Registers the classes with the host once; later calls do nothing.
void registerFrameworkHostClasses();

// The collection bound to a one-object array of one of the collection
// classes; null for any other array.
AbstractOwnedCollection* collectionOfObject(yxArray_tag const* array);

} // namespace qd::zero::wq
