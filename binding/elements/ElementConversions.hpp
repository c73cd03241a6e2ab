#pragma once
// From host values to element handles, as the accessors and methods of the
// element classes read them: the self of a property access, and the first
// object of an object array. Only an object bound under the class (or one
// derived from it) gives a handle; anything else gives the empty handle,
// which the callers refuse each in their own way.

#include "binding/elements/HostNames.hpp"
#include "binding/support/HostCrossing.hpp"
#include "obel/OBXInterface.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"

namespace vel::wq {

// The native object bound to the first object of an object array under `className`; null for any other array.
void* nativeOfFirstObject(yxArray_tag const* input, obel::InternedName className);

// selfAsActor and its siblings: the element behind a property access's self, not tested for liveness.
template <class C>
C selfAs(obel::OBXInterface const* self)
{
    void* native = self == nullptr ? nullptr : self->getNativeObject(hostNameOf<C>());
    return qd::zero::wq::handleOfNative<C>(native);
}

// extractActor and its siblings: the element held by the first object of an object array.
template <class C>
C extract(yxArray_tag const* input)
{
    return qd::zero::wq::handleOfNative<C>(nativeOfFirstObject(input, hostNameOf<C>()));
}

} // namespace vel::wq
