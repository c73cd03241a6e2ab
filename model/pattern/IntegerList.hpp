#pragma once
// An integer list: an owned PrimitiveSequence<int> (a Variable's dimensions).
// It departs from the reference collections in four points: no proxy check
// in its getters, nothing resolved when reflection hands it out, and its
// snapshot and undo go through the sequence's own copyValues and clear.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/CollectionProperty.hpp"
#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "values/primitive/IntegerSequence.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstddef>
#include <memory>

namespace vel::pattern {

template <std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField>
struct IntegerList {
    using Collection = qd::zero::PrimitiveSequence<int>;
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

    static constexpr std::size_t index = Index;
    static constexpr auto implField = ImplField;
    static constexpr auto storageField = StorageField;
    static constexpr auto builderField = BuilderField;
    static constexpr BuildPhase buildPhase = BuildPhase::IntegerList;

    static qd::zero::meta::Property const& meta() { return metaHandle<MetaMember>(); }

    static std::unique_ptr<Collection> makeCollection(qd::zero::ModelElementImpl* owner)
    {
        return std::make_unique<Collection>(qd::zero::ModelElement::CollectionPrivateTag(), owner, meta().getImpl());
    }

    template <class ImplT>
    static Collection& collection(ImplT const& impl) noexcept
    {
        return *(impl.*ImplField);
    }

    template <class ImplT>
    static void create(ImplT& impl)
    {
        impl.*ImplField = makeCollection(&impl);
    }

    template <class ImplT>
    static bool has(ImplT const& impl) noexcept
    {
        return impl.*ImplField && !(impl.*ImplField)->empty();
    }

    template <class ImplT>
    static qd::zero::Value read(ImplT const& impl, Tag const&)
    {
        return collectionValue(meta(), collection(impl));
    }

    // Only a list that holds values gets a copy, made with no owner.
    template <class ImplT, class StorageT>
    static void snapshot(ImplT const& impl, StorageT& storage)
    {
        Collection const& current = collection(impl);
        if (current.empty()) {
            return;
        }
        std::unique_ptr<Collection> copy = makeCollection(nullptr);
        copy->copyValues(current);
        storage.*StorageField = std::move(copy);
    }

    // Cleared, then refilled from the copy when there is one.
    template <class ImplT, class StorageT>
    static void restore(ImplT& impl, StorageT const& storage)
    {
        Collection& current = collection(impl);
        current.clear();
        if (Collection const* old = (storage.*StorageField).get()) {
            current.copyValues(*old);
        }
    }

    // Only a list that was empty and is empty again is unchanged; one with a
    // copy is kept even when it holds the same values again.
    template <class ImplT, class StorageT>
    static bool unchanged(ImplT const& impl, StorageT const& storage)
    {
        return !(storage.*StorageField) && !has(impl);
    }

    template <class StorageT>
    static qd::zero::Value oldValue(StorageT const& storage)
    {
        auto& copy = const_cast<StorageT&>(storage).*StorageField;
        if (!copy) {
            copy = makeCollection(nullptr);
        }
        return collectionValue(meta(), *copy);
    }

    // One integer per Value (0 for a Value without payload), appended.
    template <class BuilderImplT>
    static bool take(BuilderImplT& values, qd::zero::Value const& value)
    {
        (values.*BuilderField).push_back(value.getValue<int>());
        return true;
    }

    // Each recorded integer appended in order, each a change of its own on the new element.
    template <class ImplT, class BuilderImplT>
    static void build(ImplT& impl, BuilderImplT const& values)
    {
        if (!isRecorded(values.frameworkPart(), Index)) {
            return;
        }
        Collection& list = collection(impl);
        for (int const each : values.*BuilderField) {
            list.push_back(each);
        }
    }
};

} // namespace vel::pattern
