#include "qd/zero/meta/AbstractMetaPackage.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>

namespace qd::zero::meta {

namespace {

Model const& registryModel()
{
    return MetaRegistry::getInstance().getModel();
}

} // namespace

Package AbstractMetaPackage::createPackage(std::u16string const& name, std::u16string const& uri)
{
    testing::failurePoint("AbstractMetaPackage::createPackage");
    return createMetaElement<PackageImpl>(registryModel(), generateNewUuid(), name, uri);
}

Class AbstractMetaPackage::createClass(std::u16string const& name, std::u16string const& qualifiedName,
                                       bool isAbstract, std::string_view id)
{
    testing::failurePoint("AbstractMetaPackage::createClass");
    return createMetaElement<ClassImpl>(registryModel(), parseUuid(id), name, qualifiedName, isAbstract);
}

Property AbstractMetaPackage::createProperty(std::u16string const& name, ValueFlags shape, bool containment,
                                             std::string_view id)
{
    testing::failurePoint("AbstractMetaPackage::createProperty");
    return createMetaElement<PropertyImpl>(registryModel(), parseUuid(id), name, shape, containment);
}

Enum AbstractMetaPackage::createEnum(std::u16string const& name, std::string_view id)
{
    testing::failurePoint("AbstractMetaPackage::createEnum");
    return createMetaElement<EnumImpl>(registryModel(), parseUuid(id), name);
}

EnumLiteral AbstractMetaPackage::createEnumLiteral(std::u16string const& name, std::int32_t value,
                                                   std::string_view id)
{
    testing::failurePoint("AbstractMetaPackage::createEnumLiteral");
    return createMetaElement<EnumLiteralImpl>(registryModel(), parseUuid(id), name, value);
}

void AbstractMetaPackage::setPropertyIndex(Property const& property, std::size_t index)
{
    if (property.isNull() || index == 0) {
        throw std::invalid_argument("a property index is 1-based and needs a property");
    }
    property->setIndex(index);
}

void AbstractMetaPackage::registerRootPackage(Package const& package)
{
    MetaRegistry::getInstance().registerRootPackage(package);
}

void AbstractMetaPackage::unregisterRootPackage(std::u16string const& uri)
{
    MetaRegistry::getInstance().unregisterRootPackage(uri);
}

} // namespace qd::zero::meta
