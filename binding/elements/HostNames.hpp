#pragma once
// The names under which the host knows the package's element classes and
// elements: the qualified name each metaclass carries ("vel.Actor"),
// interned. An element class's name is derived once per process.

#include "obel/InternedName.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

namespace vel::wq {

// The interned qualified name of the class; the empty name for a null class.
obel::InternedName hostNameOfClass(qd::zero::meta::Class const& metaclass);

// "vel.Actor" for vel::Actor.
template <class C>
obel::InternedName hostNameOf()
{
    static obel::InternedName const name = hostNameOfClass(C::metaClass());
    return name;
}

// The name of the element's own class; the declared class's for no element.
template <class C>
obel::InternedName hostNameOfElement(qd::zero::ModelElementImpl const* element)
{
    if (element == nullptr) {
        return hostNameOf<C>();
    }
    qd::zero::meta::Class const own = element->getMetaClass();
    return own == C::metaClass() ? hostNameOf<C>() : hostNameOfClass(own);
}

} // namespace vel::wq
