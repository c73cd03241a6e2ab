#pragma once
// Checks of the registry's state around a metamodel build, shared by the
// start-up and reload tests.

#include "tests/model/metapackage/ExpectedVelMetamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace vel_expected {

inline qd::zero::meta::MetaRegistry& registry()
{
    return qd::zero::meta::MetaRegistry::getInstance();
}

inline qd::zero::Model const& registryModel()
{
    return registry().getModel();
}

// How many live registered root packages carry the root identifier.
inline int liveRegisteredRootsWithRootId()
{
    int count = 0;
    for (auto const& package : registry().getRootPackages()) {
        count += (package && package->identifier() == rootId()) ? 1 : 0;
    }
    return count;
}

// The process has never seen a metamodel of the package: nothing with the root
// identifier, dead or alive, is in the registry's model.
inline void assertNoMetamodelYet()
{
    ASSERT_TRUE(registryModel()->findElement(rootId(), qd::zero::Model::FindBehavior::IncludeDestroyed).isNull())
        << "the metamodel was built before the test started";
}

// The registry holds no lock, no open transaction and no thaw.
inline void expectRegistryAtRest()
{
    EXPECT_EQ(registry().getMutex().depth(), 0);
    EXPECT_FALSE(registryModel()->isInTransaction());
    EXPECT_TRUE(registry().getFreezer().isFrozen());
}

// The registry's model and names hold no live element of any metamodel of the package.
inline void expectNoLiveMetamodel()
{
    for (auto const& row : kFixedElements) {
        EXPECT_TRUE(registryModel()->findElement(qd::zero::parseUuid(row.id)).isNull())
            << "a live " << kindName(row.kind) << " \"" << narrow(row.name) << "\" is left";
    }
    for (auto const& name : allTypeNames()) {
        EXPECT_TRUE(registry().getType(name).isNull()) << name << " still names a live type";
    }
    EXPECT_EQ(liveRegisteredRootsWithRootId(), 0);
}

// `instance` is completely built and is the one metamodel the registry serves.
inline void expectServedMetamodel(MetaPackageKor_datamodel const* instance)
{
    ASSERT_NE(instance, nullptr);
    for (auto const& member : allHandleMembers()) {
        EXPECT_TRUE(static_cast<bool>(handleOf(*instance, member))) << "an empty or dead handle member";
    }
    for (auto const& row : kFixedElements) {
        auto const found = registryModel()->findElement(qd::zero::parseUuid(row.id));
        EXPECT_FALSE(found.isNull()) << "nothing live for " << row.id;
        EXPECT_TRUE(found == handleOf(*instance, row.member))
            << kindName(row.kind) << " \"" << narrow(row.name) << "\" found is not the instance's handle";
    }
    for (auto const& row : kClasses) {
        EXPECT_TRUE(registry().getType(row.dottedName) == instance->*row.member) << row.dottedName;
    }
    for (auto const& row : kEnums) {
        EXPECT_TRUE(registry().getType(row.dottedName) == instance->*row.member) << row.dottedName;
    }
    auto const& root = instance->m_rootPackage;
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(registry().getRootPackage(root->getUri()) == root);
    EXPECT_EQ(liveRegisteredRootsWithRootId(), 1);
}

// Call counts of the platform operations a build goes through.
inline std::map<std::string, int> registryWorkCounts()
{
    static constexpr std::string_view points[] = {
        "AbstractMetaPackage::createPackage", "AbstractMetaPackage::createClass",
        "AbstractMetaPackage::createProperty", "AbstractMetaPackage::createEnum",
        "AbstractMetaPackage::createEnumLiteral", "Package::create",
        "Package::setUri", "Package::setParentPackage",
        "Type::setOwningPackage", "Class::setSuperclass",
        "Property::setOwningType", "TypedElement::setType",
        "Property::setQualifiedBy", "Enum::setUnderlyingType",
        "EnumLiteral::setParentEnum", "MetaRegistry::getType",
        "MetaRegistry::registerType", "MetaRegistry::registerTypeNames",
        "MetaRegistry::registerRootPackage", "MetaRegistry::unregisterRootPackage",
        "PropertySerializerRegistry::registerPropertySerializer", "Model::findElement",
        "Model::beginTransaction", "Transaction::commit",
        "Model::Freezer::thaw",
    };
    std::map<std::string, int> counts;
    for (auto point : points) {
        counts.emplace(point, qd::zero::testing::callCount(point));
    }
    return counts;
}

// Calls of `point` since `before` was taken.
inline int callsSince(std::map<std::string, int> const& before, std::string const& point)
{
    return qd::zero::testing::callCount(point) - before.at(point);
}

} // namespace vel_expected
