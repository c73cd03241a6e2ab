#pragma once
// What the descriptors of owned reference collections (reference lists and
// containment maps) share: the owned collection, its getters, its snapshot
// in the change storage and its undo, its non-owning Values, and the
// framework's inverse-end and disassociation calls that reach it.

#include "model/pattern/ChangeStorage.hpp"
#include "model/pattern/PropertyList.hpp"
#include "model/pattern/ProxyGuard.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/Property.hpp"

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

// A Value that refers to `collection` without owning it: head from the property, no payload functions.
inline qd::zero::Value collectionValue(qd::zero::meta::Property const& property,
                                       qd::zero::AbstractOwnedCollection const& collection)
{
    return qd::zero::Value(qd::zero::ValueMeta(property),
                           const_cast<void*>(static_cast<void const*>(&collection)));
}

// Derived: the descriptor of the kind, with `makeCollection(owner)` (owner null for a snapshot).
template <class Derived, class CollectionT, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField,
          auto BuilderField>
struct CollectionProperty {
    using Collection = CollectionT;
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

    static constexpr std::size_t index = Index;
    static constexpr auto implField = ImplField;
    static constexpr auto storageField = StorageField;
    static constexpr auto builderField = BuilderField;

    static qd::zero::meta::Property const& meta() { return metaHandle<MetaMember>(); }

    // The owned collection, present for as long as the element exists.
    template <class ImplT>
    static Collection& collection(ImplT const& impl) noexcept
    {
        return *(impl.*ImplField);
    }

    template <class ImplT>
    static void create(ImplT& impl)
    {
        impl.*ImplField = Derived::makeCollection(&impl);
    }

    template <class ImplT>
    static bool has(ImplT const& impl) noexcept
    {
        return impl.*ImplField && !(impl.*ImplField)->empty();
    }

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
        std::unique_ptr<Collection> copy = Derived::makeCollection(nullptr);
        const_cast<ImplT&>(impl)._basicCopyValues(copy.get(), &current);
        storage.*StorageField = std::move(copy);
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

    // A non-owning Value over the copy; an empty copy is made (and kept) when there is none.
    template <class StorageT>
    static qd::zero::Value oldValue(StorageT const& storage)
    {
        auto& copy = const_cast<StorageT&>(storage).*StorageField;
        if (!copy) {
            copy = Derived::makeCollection(nullptr);
        }
        return collectionValue(meta(), *copy);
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
