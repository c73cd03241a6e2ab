#include "model/metapackage/TypeRegistrations.hpp"

#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

namespace vel::schema {

// The collection creators, builder factories and serializers join these calls
// once the element classes and serializers exist; until then the types are
// registered by name only.

void registerClassType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::Class const& type,
                       std::string const& scopedName, std::string const& dottedName)
{
    registry.registerType(type, nullptr, nullptr);
    registry.registerTypeNames(type, scopedName, dottedName, "");
}

void registerEnumType(qd::zero::meta::MetaRegistry& registry, qd::zero::meta::PropertySerializerRegistry&,
                      qd::zero::meta::Enum const& type, std::string const& scopedName, std::string const& dottedName)
{
    registry.registerType(type, nullptr, nullptr);
    registry.registerTypeNames(type, scopedName, dottedName, "");
}

} // namespace vel::schema
