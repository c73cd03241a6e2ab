/*
 * Dispatches an element's generic property calls to static functions of the descriptors in List. A
 * lookup by property or index either yields the descriptor's result or falls back to the
 * framework, while the last three functions walk the list and skip descriptors that lack the
 * operation. Nothing is kept here between calls: reads and changes go straight to the fields of
 * impl. Whether a descriptor supports an operation is decided at compile time by a requires test.
 */
#pragma once
// Reflection by property and by index, and the framework's inverse-end and
// disassociation calls: each own property answers through its descriptor,
// anything else goes to the framework's operation with the same arguments.

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ModelElementImpl.hpp"

#include <cstdint>

namespace vel::pattern {

using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;
using Framework = qd::zero::ModelElementImpl;

template <class List, class ImplT>
bool hasPropertyValue(ImplT const& impl, qd::zero::meta::Property const& property, Tag const& tag)
{
    // The tag reaches only the fallback; a SingleReference answers without resolving, so a live
    // proxy counts as a value.
    return List::template select<bool>(
        property, [&](auto p) { return decltype(p)::type::has(impl); },
        [&] { return impl.Framework::hasPropertyValue(property, tag); });
}

template <class List, class ImplT>
qd::zero::Value getPropertyValue(ImplT const& impl, qd::zero::meta::Property const& property, Tag const& tag)
{
    // Reading can change a const element: unless the tag asks for no resolution, a SingleReference
    // may replace its stored proxy with the resolved target.
    return List::template select<qd::zero::Value>(
        property, [&](auto p) { return decltype(p)::type::read(impl, tag); },
        [&] { return impl.Framework::getPropertyValue(property, tag); });
}

template <class List, class ImplT>
void setPropertyValue(ImplT& impl, qd::zero::meta::Property const& property, qd::zero::Value const& value,
                      Tag const& tag)
{
    bool const own = List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        // The test looks only at the call's form. If write were renamed or its parameters changed,
        // this would still compile and silently send the property to the framework.
        if constexpr (requires { P::write(impl, value, tag); }) {
            P::write(impl, value, tag);
            return true;
        } else {
            return false; // collections are edited through the framework
        }
    });
    if (!own) {
        // The qualified name bypasses virtual dispatch, so an override in ImplT that forwards here
        // is not entered again.
        impl.Framework::setPropertyValue(property, value, tag);
    }
}

template <class List, class ImplT>
qd::zero::meta::Property getPropertyByIndex(ImplT const& impl, std::uint64_t index)
{
    qd::zero::meta::Property answer;
    bool const own = List::forIndex(index, [&](auto p) {
        answer = decltype(p)::type::meta();
        return true;
    });
    return own ? answer : impl.Framework::getPropertyByIndex(index);
}

template <class List, class ImplT>
void inverseAdd(ImplT& impl, qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    bool const own = List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        // For a SingleReference this notifies and stores without opening a transaction or checking
        // for a proxy element, unlike the write path through the setter.
        if constexpr (requires { P::inverseAdd(impl, element); }) {
            P::inverseAdd(impl, element);
            return true;
        } else {
            return false;
        }
    });
    if (!own) {
        impl.Framework::inverseAdd(element, property);
    }
}

template <class List, class ImplT>
void inverseRemove(ImplT& impl, qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    bool const own = List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::inverseRemove(impl, element); }) {
            P::inverseRemove(impl, element);
            return true;
        } else {
            return false;
        }
    });
    if (!own) {
        impl.Framework::inverseRemove(element, property);
    }
}

template <class List, class ImplT>
bool inverseContainsProxyTo(ImplT const& impl, qd::zero::ModelElement const& element,
                            qd::zero::meta::Property const& property)
{
    // Two flags are needed: own says that a descriptor replied, answer what it replied. An own
    // property that replies false must not be asked again through the framework.
    bool answer = false;
    bool const own = List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::inverseContainsProxyTo(impl, element); }) {
            answer = P::inverseContainsProxyTo(impl, element);
            return true;
        } else {
            return false;
        }
    });
    return own ? answer : impl.Framework::inverseContainsProxyTo(element, property);
}

// Each reference let go through its public setter (proxy check, a notified
// change of its own), in field order. Nothing for a class without references.
template <class List, class ImplT>
void disassociateIncoming(ImplT& impl)
{
    // No transaction spans the loop, so when a later property throws, earlier ones have already
    // been processed.
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::disassociateIncoming(impl); }) {
            P::disassociateIncoming(impl);
        }
    });
}

// Each reference dropped without notification.
template <class List, class ImplT>
void basicDisassociateAll(ImplT& impl)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::basicDisassociate(impl); }) {
            P::basicDisassociate(impl);
        }
    });
}

// Each reference dropped without notification; containment is kept.
template <class List, class ImplT>
void convertReferencesToProxies(ImplT& impl)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        // A SingleReference resets its handle and a ReferenceList clears its entries; neither path
        // checks for a proxy element, so this also works on one.
        if constexpr (requires { P::dropForProxies(impl); }) {
            P::dropForProxies(impl);
        }
    });
}

} // namespace vel::pattern
