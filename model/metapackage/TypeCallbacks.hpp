#pragma once
// The callbacks through which the framework builds objects of a package's
// types without knowing them, one instance per type: the collection of a
// property whose values are of the type, an empty builder for a new element
// of a class, and the text serializers of an enumeration. The package's own
// element classes build their collections directly; these serve the
// framework alone.

#include "collections/sequence/ElementSequence.hpp"
#include "collections/set/UnorderedElementSet.hpp"
#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"
#include "values/serializers/EnumPropertySerializers.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

#include <memory>
#include <stdexcept>

namespace vel::schema {

namespace detail {

inline qd::zero::meta::PropertyImpl* collectionProperty(qd::zero::meta::Property const& property)
{
    if (property.isNull()) {
        throw std::invalid_argument("a collection is made for a property, and none was given");
    }
    return property.getImpl();
}

} // namespace detail

// For a property marked ordered, a sequence of T, unique as the property is;
// otherwise an unordered set of T. Each comes with its generic interface and
// no other end; the caller owns it.
template <class T>
qd::zero::AbstractOwnedCollection* createCollection(qd::zero::ModelElement const& owner,
                                                    qd::zero::meta::Property const& property)
{
    qd::zero::meta::PropertyImpl* const marks = detail::collectionProperty(property);
    if (marks->isOrdered()) {
        return new qd::zero::ElementSequence<T>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(),
                                                marks->isUnique(), marks, nullptr);
    }
    return new qd::zero::UnorderedElementSet<T>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), marks,
                                                nullptr);
}

// For a property marked ordered, a sequence of E (unique as the property is,
// with its generic interface); otherwise a set of E. The caller owns it.
template <class E>
qd::zero::AbstractOwnedCollection* createEnumCollection(qd::zero::ModelElement const& owner,
                                                        qd::zero::meta::Property const& property)
{
    qd::zero::meta::PropertyImpl* const marks = detail::collectionProperty(property);
    if (marks->isOrdered()) {
        return new qd::zero::PrimitiveSequence<E>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), marks);
    }
    return new qd::zero::PrimitiveSet<E>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), marks);
}

// The three text formats of enumeration E, each holding its own counted handle
// of the type, registered in this order: literal names under the empty format
// name, values under "ID", public identifiers (else names) under "PublicID".
// One the registry does not take is deleted.
template <class E>
void registerEnumSerializers(qd::zero::meta::PropertySerializerRegistry& registry, qd::zero::meta::Enum const& type)
{
    auto registerOne = [&](std::unique_ptr<qd::zero::meta::PropertySerializer> serializer, char const* format) {
        registry.registerPropertySerializer(qd::zero::meta::Type(type), serializer, format);
    };
    registerOne(std::make_unique<qd::zero::meta::EnumPropertySerializerAsName<E>>(qd::zero::meta::Type(type)), "");
    registerOne(std::make_unique<qd::zero::meta::EnumPropertySerializerAsValue<E>>(qd::zero::meta::Type(type)), "ID");
    registerOne(std::make_unique<qd::zero::meta::EnumPropertySerializerAsPublicId<E>>(qd::zero::meta::Type(type)),
                "PublicID");
}

// An empty builder of class T for `model`.
template <class T>
std::unique_ptr<qd::zero::ModelElement::Builder> createBuilder(qd::zero::Model const& model)
{
    return std::make_unique<typename T::Builder>(model);
}

} // namespace vel::schema
