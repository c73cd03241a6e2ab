#pragma once
// How the scripting layer's own objects cross to the host and come back,
// written once for its host classes and marshalers.
//
// A native object is bound to one host object and stored in the host's
// binding registry as one type: an element (a metaclass too) as its
// ModelElementImpl part, a model as its ModelImpl, a collection as its
// AbstractOwnedCollection part. What the host hands back is cast through
// that same type: the classes are polymorphic, and a void pointer cast
// straight to another class is undefined.
//
// The first binding of an element or a model takes one reference on it; the
// first binding of a collection (made by whoever hands the collection out)
// takes one on the collection's owner. The `releaseBound...` functions give
// that reference back when the host lets the object go.
//
// A description goes to the host as a std::unique_ptr right up to the call
// that takes it: the host owns what it is offered, also when the call fails.

#include "obel/InternedName.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXPropInfo.hpp"

#include <concepts>
#include <memory>

struct yxArray_tag;

namespace qd::zero {
class AbstractOwnedCollection;
class ModelElementImpl;
class ModelImpl;
} // namespace qd::zero

namespace qd::zero::wq::detail {

// A new 1 x 1 object array of the element's host object, bound under
// `className` on first use; an empty array of the class for no element.
yxArray_tag* bindElement(ModelElementImpl* element, obel::InternedName className);
void releaseBoundElement(void* native);

// Binds the model to the host object under construction in `constructed`.
void bindConstructedModel(ModelImpl* model, obel::InternedName className, yxArray_tag* constructed);
void releaseBoundModel(void* native);

// Gives back the reference on the owner that the collection's first binding took.
void releaseBoundCollection(void* native);

inline ModelElementImpl* elementOfNative(void* native) noexcept
{
    return static_cast<ModelElementImpl*>(native);
}

inline ModelImpl* modelOfNative(void* native) noexcept
{
    return static_cast<ModelImpl*>(native);
}

inline AbstractOwnedCollection* collectionOfNative(void* native) noexcept
{
    return static_cast<AbstractOwnedCollection*>(native);
}

template <std::derived_from<obel::OBXMethodInfo> Method>
void handOver(obel::OBXClass& hostClass, std::unique_ptr<Method> method)
{
    hostClass.addMethod(method.release());
}

template <std::derived_from<obel::OBXPropInfo> Property>
void handOver(obel::OBXClass& hostClass, std::unique_ptr<Property> property)
{
    hostClass.addProperty(property.release());
}

} // namespace qd::zero::wq::detail
