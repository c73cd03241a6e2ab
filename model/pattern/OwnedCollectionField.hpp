#pragma once
// What every owned-collection property shares, whatever it holds (element
// references or integers): the field that owns the collection for as long as
// the element exists, its meta handle, the `has` rule, and the old value a
// change record reports. How a kind reads, snapshots, restores and compares
// its collection is the kind's own (CollectionProperty, IntegerList).

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/Property.hpp"

#include <cstddef>
#include <memory>

namespace vel::pattern {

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
struct OwnedCollectionField {
    using Collection = CollectionT;
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

    static constexpr std::size_t index = Index;
    static constexpr auto implField = ImplField;
    static constexpr auto storageField = StorageField;
    static constexpr auto builderField = BuilderField;

    static qd::zero::meta::Property const& meta() { return metaHandle<MetaMember>(); }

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

    // A non-owning Value over the copy. A record holds no copy of a collection
    // that was empty, and it must not make one when asked: the record sits in
    // a commit report that observers share, and may read on several threads
    // at once. Such old values all refer to one empty collection without
    // owner of the property, made once; nothing may change it.
    template <class StorageT>
    static qd::zero::Value oldValue(StorageT const& storage)
    {
        Collection const* copy = (storage.*StorageField).get();
        return collectionValue(meta(), copy ? *copy : emptyOldValue());
    }

private:
    static Collection const& emptyOldValue()
    {
        static std::unique_ptr<Collection const> const empty = Derived::makeCollection(nullptr);
        return *empty;
    }
};

} // namespace vel::pattern
