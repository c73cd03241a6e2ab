/*
 * Hands a class or an enumeration to the framework's type registry in two steps: first the type
 * with the callbacks that build objects of it, then its names. An enumeration goes on to a second
 * registry, which receives its text serializers.
 */
#include "model/metapackage/TypeRegistrations.hpp"

#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

namespace vel::schema {

// Each call takes its own counted copy of the type, released when it returns.

void registerClassType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::Class const& type,
                       qd::zero::meta::MetaRegistry::CollectionCreator createCollection,
                       qd::zero::meta::MetaRegistry::BuilderFactory createBuilder, std::string const& scopedName,
                       std::string const& dottedName)
{
    // Nothing here checks that both callbacks were instantiated for the class that `type`
    // describes; a mismatched pair still compiles, so the caller must match them.
    registry.registerType(qd::zero::meta::Type(type), createCollection, createBuilder);
    registry.registerTypeNames(qd::zero::meta::Type(type), scopedName, dottedName, "");
}

// An enumeration has no builder: no element is made of it.
void registerEnumType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::PropertySerializerRegistry& serializers,
                      qd::zero::meta::Enum const& type, qd::zero::meta::MetaRegistry::CollectionCreator createCollection,
                      void (*registerSerializers)(qd::zero::meta::PropertySerializerRegistry&, qd::zero::meta::Enum const&),
                      std::string const& scopedName, std::string const& dottedName)
{
    registry.registerType(qd::zero::meta::Type(type), createCollection, nullptr);
    registry.registerTypeNames(qd::zero::meta::Type(type), scopedName, dottedName, "");
    // Null is accepted and registers no text formats here.
    if (registerSerializers) {
        registerSerializers(serializers, type);
    }
}

} // namespace vel::schema
