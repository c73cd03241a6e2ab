#pragma once
// An integer list: an owned PrimitiveSequence<int> (a Variable's dimensions).
// It shares the owned-collection field with the reference collections and
// departs from them in what it overrides: nothing resolved when reflection
// reads it (nor a proxy check in its getters), its snapshot and undo through
// the sequence's own copyValues and clear, and a comparison that drops only
// a change from empty back to empty.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/OwnedCollectionField.hpp"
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
struct IntegerList : OwnedCollectionField<IntegerList<Index, MetaMember, ImplField, StorageField, BuilderField>,
                                          qd::zero::PrimitiveSequence<int>, Index, MetaMember, ImplField,
                                          StorageField, BuilderField> {
    using Field = OwnedCollectionField<IntegerList, qd::zero::PrimitiveSequence<int>, Index, MetaMember, ImplField,
                                       StorageField, BuilderField>;
    using typename Field::Collection;
    using typename Field::Tag;
    using Field::collection;
    using Field::has;
    using Field::meta;

    static constexpr BuildPhase buildPhase = BuildPhase::IntegerList;

    static std::unique_ptr<Collection> makeCollection(qd::zero::ModelElementImpl* owner)
    {
        return std::make_unique<Collection>(qd::zero::ModelElement::CollectionPrivateTag(), owner, meta().getImpl());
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
