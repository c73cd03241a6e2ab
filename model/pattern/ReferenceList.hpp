#pragma once
// A reference list: an owned ElementSequence of Target, not unique, with no
// other end. Its entries are resolved as they are read.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/CollectionProperty.hpp"

#include "collections/sequence/ElementSequence.hpp"
#include "qd/zero/ModelElement.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstddef>
#include <memory>

namespace vel::pattern {

template <class Target, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField>
struct ReferenceList
    : CollectionProperty<ReferenceList<Target, Index, MetaMember, ImplField, StorageField, BuilderField>,
                         qd::zero::ElementSequence<Target>, Index, MetaMember, ImplField, StorageField, BuilderField> {
    using Base = CollectionProperty<ReferenceList, qd::zero::ElementSequence<Target>, Index, MetaMember, ImplField,
                                    StorageField, BuilderField>;
    using typename Base::Collection;
    using Base::collection;
    using Base::meta;

    static constexpr BuildPhase buildPhase = BuildPhase::ReferenceLists;

    static std::unique_ptr<Collection> makeCollection(qd::zero::ModelElementImpl* owner)
    {
        return std::make_unique<Collection>(qd::zero::ModelElement::CollectionPrivateTag(), owner, false,
                                            meta().getImpl(), nullptr);
    }

    // "CannotModifyProxy" on a proxy element, although this is a read.
    template <class ImplT>
    static Collection& get(ImplT const& impl)
    {
        refuseProxy(impl);
        return collection(impl);
    }

    // The old entry read through the resolving iterator, the current one as stored.
    static bool sameSingle(Collection const& old, Collection const& current)
    {
        return old.begin().value().getImpl() == current.elements.front().getImpl();
    }

    // One element per Value, appended.
    template <class BuilderImplT>
    static bool take(BuilderImplT& values, qd::zero::Value const& value)
    {
        (values.*BuilderField).push_back(value.getValue<Target>());
        return true;
    }

    // Room for every entry first, then each through push_back: empty and dead
    // entries are skipped, each is checked against the model.
    template <class ImplT, class BuilderImplT>
    static void build(ImplT& impl, BuilderImplT const& values)
    {
        if (!isRecorded(values.frameworkPart(), Index)) {
            return;
        }
        Collection& list = collection(impl);
        list.elements.reserve(list.elements.size() + (values.*BuilderField).size());
        for (Target const& entry : values.*BuilderField) {
            list.push_back(entry);
        }
    }

    template <class ImplT>
    static bool inverseContainsProxyTo(ImplT const& impl, qd::zero::ModelElement const& element)
    {
        return const_cast<ImplT&>(impl)._basicContainsProxyTo(&collection(impl), element);
    }

    // The whole list erased through the sequence, each other end kept; a proxy
    // element refuses. An empty list has nothing to erase.
    template <class ImplT>
    static void disassociateIncoming(ImplT& impl)
    {
        Collection& list = get(impl);
        if (!list.empty()) {
            list.erase(list.cbegin(), list.cend());
        }
    }

    template <class ImplT>
    static void dropForProxies(ImplT& impl)
    {
        impl._basicClear(&collection(impl));
    }
};

} // namespace vel::pattern
