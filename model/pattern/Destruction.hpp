#pragma once
// What an element does while the framework destroys it: take down what it
// contains, and let the invalidation hook see each collection it owns.

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ElementImpl.hpp"

namespace vel::pattern {

// Each containment map destroys its members; nothing for a class without one.
template <class List, class ImplT>
void destroyContained(ImplT& impl, bool recursive, bool keepProxies)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::destroyMembers(impl, recursive, keepProxies); }) {
            P::destroyMembers(impl, recursive, keepProxies);
        }
    });
}

// The hook, when one is installed, with each owned collection in field order;
// it is read again before each call, as a call may remove it.
template <class List, class ImplT>
void invalidateCollections(ImplT& impl)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::collection(impl); }) {
            if (qd::zero::ElementImpl::InvalidationHook const hook = qd::zero::ElementImpl::m_callback) {
                hook(&impl, &P::collection(impl));
            }
        }
    });
}

} // namespace vel::pattern
