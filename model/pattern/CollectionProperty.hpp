#pragma once
// What the descriptors of owned reference collections (reference lists and
// containment maps) add to the owned-collection field: reading with proxies
// resolved, the snapshot in the change storage (proxies included) and its
// undo, the comparison that drops a change, and the framework's inverse-end
// and disassociation calls that reach the collection.

#include "model/pattern/OwnedCollectionField.hpp"
#include "model/pattern/ProxyGuard.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Value.hpp"

#include <cstddef>
#include <memory>

namespace vel::pattern {

// Whether a collection holds anything at all: its elements, or proxies a family files apart.
template <class C>
bool holdsAnything(C const& collection)
{
    if (!collection.empty()) {
        return true;
    }
    if constexpr (requires { collection.getProxyTable(); }) {
        auto const* table = collection.getProxyTable();
        return table && !table->empty();
    }
    return false;
}

// Derived: the descriptor of the kind, with `makeCollection(owner)` (owner null for a snapshot).
template <class Derived, class CollectionT, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField,
          auto BuilderField>
struct CollectionProperty
    : OwnedCollectionField<Derived, CollectionT, Index, MetaMember, ImplField, StorageField, BuilderField> {
    using Field = OwnedCollectionField<Derived, CollectionT, Index, MetaMember, ImplField, StorageField, BuilderField>;
    using typename Field::Collection;
    using typename Field::Tag;
    using Field::collection;
    using Field::meta;

    // Unless the tag asks not to resolve, every proxy the model can resolve first.
    template <class ImplT>
    static qd::zero::Value read(ImplT const& impl, Tag const& tag)
    {
        if (!isNoResolveTag(tag)) {
            collection(impl).resolveAll();
        }
        return collectionValue(meta(), collection(impl));
    }

    // A copy, with no owner, of a collection that holds anything, proxies
    // included; an empty one leaves the storage without a copy.
    template <class ImplT, class StorageT>
    static void snapshot(ImplT const& impl, StorageT& storage)
    {
        Collection const& current = collection(impl);
        if (!holdsAnything(current)) {
            return;
        }
        (storage.*StorageField)
            .fill([] { return Derived::makeCollection(nullptr); },
                  [&](Collection& copy) { const_cast<ImplT&>(impl)._basicCopyValues(&copy, &current); });
    }

    // The undo: exactly the snapshot's entries again, proxies included; no copy stands for empty.
    template <class ImplT, class StorageT>
    static void restore(ImplT& impl, StorageT const& storage)
    {
        impl._basicCopyValues(&collection(impl), (storage.*StorageField).get());
    }

    // Without a copy: unchanged when it holds nothing again. With one: only
    // when both hold exactly one entry and it is the same (Derived::sameSingle).
    template <class ImplT, class StorageT>
    static bool unchanged(ImplT const& impl, StorageT const& storage)
    {
        Collection const* old = (storage.*StorageField).get();
        Collection const& current = collection(impl);
        if (!old) {
            return !holdsAnything(current);
        }
        return old->size() == 1 && current.size() == 1 && Derived::sameSingle(*old, current);
    }

    template <class ImplT>
    static void inverseAdd(ImplT& impl, qd::zero::ModelElement const& element)
    {
        impl.notifyModifying(Index);
        impl._basicAdd(&collection(impl), element);
    }

    template <class ImplT>
    static void inverseRemove(ImplT& impl, qd::zero::ModelElement const& element)
    {
        impl._basicRemove(&collection(impl), element);
    }

    template <class ImplT>
    static void basicDisassociate(ImplT& impl)
    {
        impl._basicClear(&collection(impl));
    }
};

} // namespace vel::pattern
