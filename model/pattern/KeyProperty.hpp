#pragma once
// A text property that keys the containment maps its element may sit in
// (a Variable's name in an actor's attributes or a behavior's parameters):
// its setter keeps the containing map unique and finds the element under its
// new key afterwards.

#include "model/pattern/PropertyList.hpp"
#include "model/pattern/ProxyGuard.hpp"
#include "model/pattern/Transactions.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <string>

namespace vel::pattern {

// One kind of map that contains elements by this key: the container's class,
// the map's property member and the container's (proxy-checking, resolving) getter.
template <class Container, auto MetaMember, auto Getter>
struct ContainingMap {
    static qd::zero::meta::Property const& meta() { return metaHandle<MetaMember>(); }

    // Whether `element` sits in such a map.
    static bool holds(qd::zero::ModelElementImpl const& element)
    {
        return element.containmentFeature().getImpl() == meta().getImpl();
    }

    // What the container's map holds under `key`, read through its getter: a
    // proxy container refuses ("CannotModifyProxy"). Empty when the element is
    // in no such map or the key is free.
    static qd::zero::ModelElement holderOf(qd::zero::ModelElementImpl const& element, std::u16string const& key)
    {
        if (!holds(element)) {
            return {};
        }
        Container const container = qd::zero::handleCast<Container>(element.container());
        if (container.isNull()) {
            return {};
        }
        return (container.getImpl()->*Getter)()[key];
    }
};

// The setter of key property P: "CannotModifyProxy" on a proxy; nothing for
// the same text; "UniquenessConstraint", before any transaction, when a live
// element of the containing map holds the new key. Otherwise, in one
// transaction, the element leaves its map under the old key, the change is
// notified and stored, and the element enters again under the new key. A
// dead element left under the new key is taken out first, so that the rename
// never loses the element.
template <class P, class... Maps, class ImplT>
void setKeyValue(ImplT& impl, std::u16string const& value)
{
    refuseProxy(impl);
    if (impl.*P::implField == value) {
        return;
    }
    qd::zero::ModelElement dead;
    auto const check = [&](auto map) {
        qd::zero::ModelElement const holder = decltype(map)::holderOf(impl, value);
        if (holder && holder.getImpl() != &impl) {
            qd::zero::reportException(qd0::messages::UniquenessConstraint());
        }
        if (!holder.isNull() && !holder) {
            dead = holder;
        }
    };
    (check(Maps{}), ...);
    bool const contained = (Maps::holds(impl) || ...);
    qd::zero::Transaction transaction = openTransaction(impl);
    if (contained) {
        qd::zero::ModelElement const container = impl.basicContainer();
        qd::zero::meta::Property const feature = impl.containmentFeature();
        if (!dead.isNull()) {
            container->inverseRemove(dead, feature);
        }
        impl._inverseRemoveThis(container, feature);
        impl.notifyModifying(P::index);
        impl.*P::implField = value;
        impl._inverseAddThis(container, feature, true);
        // The map takes a key only when it is free: should anything still hold
        // it, the rename is refused and undone rather than losing the element.
        bool const found = ((Maps::holds(impl) && Maps::holderOf(impl, value).getImpl() == &impl) || ...);
        if (!found) {
            qd::zero::reportException(qd0::messages::UniquenessConstraint());
        }
    } else {
        impl.notifyModifying(P::index);
        impl.*P::implField = value;
    }
    transaction.commit();
}

} // namespace vel::pattern
