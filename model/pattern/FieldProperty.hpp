#pragma once
// What the descriptors of properties kept in a plain field (a value or a
// handle) share: the index, the meta handle, the three fields, and the copies
// between the element and its change storage.

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/meta/Handles.hpp"

#include <cstddef>

namespace vel::pattern {

template <std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField>
struct FieldProperty {
    static constexpr std::size_t index = Index;
    static constexpr auto implField = ImplField;
    static constexpr auto storageField = StorageField;
    static constexpr auto builderField = BuilderField;

    static qd::zero::meta::Property const& meta() { return metaHandle<MetaMember>(); }

    // The current field into the storage, unresolved.
    template <class ImplT, class StorageT>
    static void snapshot(ImplT const& impl, StorageT& storage)
    {
        storage.*StorageField = impl.*ImplField;
    }

    // The undo: the old field back, with no notification.
    template <class ImplT, class StorageT>
    static void restore(ImplT& impl, StorageT const& storage)
    {
        impl.*ImplField = storage.*StorageField;
    }
};

} // namespace vel::pattern
