#pragma once
// How the library's objects cross to the host and come back, written once.
//
// Binding. A native object is bound to one host object through the host's
// binding registry and is stored there as one type: an element (a metaclass
// too) as its ModelElementImpl part, a collection as its
// AbstractOwnedCollection part; the framework binds a model as its
// ModelImpl. Whatever the host hands back (`getNativeObject`,
// `releaseInstance`) is cast through that same type and no other: these
// classes are polymorphic, and a void pointer cast straight to a subclass or
// to another base is undefined.
//
// Counting. The first binding of an element takes one reference on it,
// which `releaseBoundElement` gives back when the host lets the object go.
// The first binding of a collection takes one reference on the collection's
// owner instead; the framework's host collection classes give that one back.
// Binding an object again takes none.
//
// Ownership. A description goes to the host as a std::unique_ptr right up to
// the call that takes it (`handOver`): the host owns what it is offered from
// that call on, also when the call fails, so nothing is let go of while a
// step that can still fail lies ahead.

#include "obel/InternedName.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXEnumInfo.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/OBXPropInfo.hpp"
#include "qd/zero/ModelElementImpl.hpp"

#include <concepts>
#include <memory>

struct yxArray_tag;

namespace qd::zero {
class AbstractOwnedCollection;
class ModelImpl;
} // namespace qd::zero

namespace qd::zero::wq {

// A new 1 x 1 object array of the element's host object, bound under
// `className` on first use; an empty array of the class for no element.
yxArray_tag* bindElement(ModelElementImpl* element, obel::InternedName className);

// Binds the element to the host object under construction in `constructed`.
// Nothing is bound for no element, no object, or an object already bound.
void bindConstructedElement(ModelElementImpl* element, obel::InternedName className, yxArray_tag* constructed);

// Ends the binding of an element and gives back the reference its first binding took.
void releaseBoundElement(void* native);

// The collection's host object of the framework's class `className`.
yxArray_tag* bindCollection(AbstractOwnedCollection const* collection, obel::InternedName className);

inline ModelElementImpl* elementOfNative(void* native) noexcept
{
    return static_cast<ModelElementImpl*>(native);
}

inline ModelImpl* modelOfNative(void* native) noexcept
{
    return static_cast<ModelImpl*>(native);
}

// The handle of class C on an element bound under C's host name (or one of
// its subclasses'): the host's class check makes the element a C.
template <class C>
C handleOfNative(void* native)
{
    return C(static_cast<typename C::Impl*>(elementOfNative(native)));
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

template <std::derived_from<obel::OBXEnumInfo> Member>
void handOver(obel::OBXClass& hostClass, std::unique_ptr<Member> member)
{
    hostClass.addEnumerationValue(member.release());
}

template <std::derived_from<obel::OBXClassInfo> Description>
obel::OBXClass* handOver(obel::OBXPackage& package, std::unique_ptr<Description> description, int flags)
{
    return package.addClass(description.release(), flags);
}

} // namespace qd::zero::wq
