#pragma once
// What the framework needs to build objects of the package's types without
// knowing them: per type the registration calls made while the schema is woven.

#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

#include <string>

namespace qd::zero::meta {
class MetaRegistry;
class PropertySerializerRegistry;
} // namespace qd::zero::meta

namespace vel::schema {

// Registers a class of the package under its scoped, dotted and empty names,
// with the callbacks the framework builds its collections and builders through.
void registerClassType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::Class const& type,
                       qd::zero::meta::MetaRegistry::CollectionCreator createCollection,
                       qd::zero::meta::MetaRegistry::BuilderFactory createBuilder, std::string const& scopedName,
                       std::string const& dottedName);

// Registers an enumeration of the package likewise, with its text serializers.
void registerEnumType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::PropertySerializerRegistry& serializers,
                      qd::zero::meta::Enum const& type, qd::zero::meta::MetaRegistry::CollectionCreator createCollection,
                      void (*registerSerializers)(qd::zero::meta::PropertySerializerRegistry&, qd::zero::meta::Enum const&),
                      std::string const& scopedName, std::string const& dottedName);

} // namespace vel::schema
