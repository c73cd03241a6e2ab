/*
 * Builds a library's metamodel inside the meta registry's model. The create functions return
 * handles to new elements but take no owner, so joining a property to its class or a literal to
 * its enumeration is a separate step. Once the package is complete, registration files it with the
 * registry under its URI.
 */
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
    // Hit before the element is made, so an injected failure leaves nothing behind in the model.
    static testing::FailurePoint const failure("AbstractMetaPackage::createPackage");
    failure.hit();
    // The identifier is new on each call; the registry finds a root package by its URI instead.
    return createMetaElement<PackageImpl>(registryModel(), generateNewUuid(), name, uri);
}

Class AbstractMetaPackage::createClass(std::u16string const& name, std::u16string const& qualifiedName,
                                       bool isAbstract, std::string_view id)
{
    static testing::FailurePoint const failure("AbstractMetaPackage::createClass");
    failure.hit();
    // The id is parsed before the element is made, so a malformed text creates no class.
    return createMetaElement<ClassImpl>(registryModel(), parseUuid(id), name, qualifiedName, isAbstract);
}

Property AbstractMetaPackage::createProperty(std::u16string const& name, ValueFlags shape, bool containment,
                                             std::string_view id)
{
    static testing::FailurePoint const failure("AbstractMetaPackage::createProperty");
    failure.hit();
    return createMetaElement<PropertyImpl>(registryModel(), parseUuid(id), name, shape, containment);
}

Enum AbstractMetaPackage::createEnum(std::u16string const& name, std::string_view id)
{
    static testing::FailurePoint const failure("AbstractMetaPackage::createEnum");
    failure.hit();
    return createMetaElement<EnumImpl>(registryModel(), parseUuid(id), name);
}

EnumLiteral AbstractMetaPackage::createEnumLiteral(std::u16string const& name, std::int32_t value,
                                                   std::string_view id)
{
    static testing::FailurePoint const failure("AbstractMetaPackage::createEnumLiteral");
    failure.hit();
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
    // For a package of its own model, the registry stops counting the types alive at this point,
    // so create them first. A package already filed under the same URI is replaced.
    MetaRegistry::getInstance().registerRootPackage(package);
}

void AbstractMetaPackage::unregisterRootPackage(std::u16string const& uri)
{
    // An unknown URI is ignored. Type names and factories stay registered.
    MetaRegistry::getInstance().unregisterRootPackage(uri);
}

} // namespace qd::zero::meta
