#pragma once
// The typed layer of every family: the container `elements` of handles `T`,
// each holding one reference. It answers the collection's element class, and
// gives the plain versions of `empty`, `basicClear` and `basicCopyValues`.

#include "collections/base/ElementCasts.hpp"

#include "qd/zero/ExactCast.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <utility>

namespace qd::zero {

template <class T, class C>
class TypedReferenceCollection : public ReferenceCollection {
public:
    using element_type = T;
    using container_type = C;

    // A new counted handle of `T`'s class.
    meta::Type getCollectionType() const override { return meta::Type(T::metaClass()); }

    bool empty() const override { return elements.empty(); }

    // `modifying`, then every handle is released; no Operation, no other end.
    void basicClear() override
    {
        modifying();
        // Released once `elements` is already empty: a release that frees an
        // element can then find nothing half-dropped here.
        C released;
        released.swap(elements);
    }

    // In one Operation after `modifying`: the contents become a copy of
    // `other`'s, which must hold the same container of the same handles.
    void basicCopyValues(ReferenceCollection const& other) override
    {
        // A change record's copy and the live collection are of one class.
        auto const* same = castLike<TypedReferenceCollection>(other, *this);
        auto const& source = same ? *same : collectionAs<TypedReferenceCollection>(other);
        AbstractOwnedCollection::Operation operation(*this);
        modifying();
        {
            C copy(source.elements);
            copy.swap(elements);
        }
        operation.commit();
    }

    C elements;

protected:
    TypedReferenceCollection(ModelElementImpl* owner, meta::PropertyImpl* property, meta::PropertyImpl* opposite)
        : ReferenceCollection(owner, property, opposite)
    {
    }
};

} // namespace qd::zero
