#pragma once
// What the primitive sequences and sets share: the container `values` of
// elements of type T (int or an enumeration), the type they report, the
// Values they hand out, and the edits that treat the container as a whole.
//
// Every change runs in the change bracket (values/bracket): one Operation,
// `modifying`, the change, `commit`.

#include "values/bracket/ChangeBracket.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "values/primitive/PrimitiveElement.hpp"

#include "qd/zero/ExactCast.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"
#include "qd/zero/meta/Type.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qd::zero {

template <class T, class C>
class PrimitiveCollection : public AbstractPrimitiveCollection {
public:
    using element_type = T;
    using container_type = C;

    meta::Type getCollectionType() const override { return Element::collectionType(); }
    bool empty() const override { return values.empty(); }
    unsigned long size() const override { return values.size(); }

    // Makes the contents equal to `other`'s, which must be a collection of
    // this very kind ("CannotCastIncompatibleTypes" otherwise, before
    // anything changes). No uniqueness is applied to what is copied.
    void copyContents(AbstractOwnedCollection const& other) override
    {
        auto const* same = castLike<PrimitiveCollection>(other, *this);
        if (!same) {
            meta::Type const expected = getCollectionType();
            reportException(qd0::messages::CannotCastIncompatibleTypes(
                expected.isNull() ? std::u16string() : expected->getQualifiedName()));
        }
        replaceValues(same->values);
    }

    void clear() override
    {
        bracket::mutate(*this, [&] { values.clear(); });
    }

    std::vector<Value> getAllValues() const override
    {
        meta::Type const type = getCollectionType();
        std::vector<Value> all;
        if (type.isNull()) {
            return all;
        }
        all.reserve(values.size());
        for (T const& element : values) {
            all.push_back(Element::toValue(type, element));
        }
        return all;
    }

    C const& getValues() const noexcept { return values; }

protected:
    using Element = primitive::PrimitiveElement<T>;

    PrimitiveCollection(ModelElementImpl* owner, meta::PropertyImpl* property) noexcept
        : AbstractPrimitiveCollection(owner, property)
    {
    }

    // The contents become a copy of `source`, in one bracket; the copy is
    // made first, so that a failing copy changes nothing.
    void replaceValues(C const& source)
    {
        C copy = source;
        bracket::mutate(*this, [&] { values = std::move(copy); });
    }

    C values;
};

} // namespace qd::zero
