#pragma once
// The host classes of the framework's scripting layer: the model
// ("qd.zero.Model", constructed without inputs), the metaclass
// ("qd.zero.meta.Class", with its "QualifiedName"), and the reference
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
// The native object bound to a reference collection's object is the
// `ReferenceCollection`; to a primitive collection's ("qd.zero.PrimitiveSequence",
// "qd.zero.PrimitiveSet") its `AbstractOwnedCollection` part. The primitive
// classes only give the owner's reference back so far: their size, element
// access and edits come with the primitive collections' generic interface.

namespace qd::zero::wq {

inline constexpr char const* modelHostClassName = "qd.zero.Model";
inline constexpr char const* metaClassHostClassName = "qd.zero.meta.Class";

// Registers the classes with the host once; later calls do nothing.
void registerFrameworkHostClasses();

} // namespace qd::zero::wq
