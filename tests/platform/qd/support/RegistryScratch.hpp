#pragma once
// A fixture for tests that create meta elements in the process-wide meta
// registry. The registry's model is thawed for the test and everything is
// created inside one transaction that the fixture abandons afterwards, so no
// test leaves elements behind for the next one.

#include "qd/zero/Model.hpp"
#include "qd/zero/meta/AbstractMetaPackage.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <string>

namespace qd::zero::test {

// The creation operations of a metamodel package, opened up for tests.
class ScratchMetaPackage : public meta::AbstractMetaPackage {
public:
    using AbstractMetaPackage::createClass;
    using AbstractMetaPackage::createEnum;
    using AbstractMetaPackage::createEnumLiteral;
    using AbstractMetaPackage::createPackage;
    using AbstractMetaPackage::createProperty;
    using AbstractMetaPackage::registerRootPackage;
    using AbstractMetaPackage::setPropertyIndex;
    using AbstractMetaPackage::unregisterRootPackage;
};

class RegistryScratch : public ::testing::Test {
protected:
    // A fresh identifier in the text form the creation operations take.
    static std::string newId() { return boost::uuids::to_string(generateNewUuid()); }

    meta::MetaRegistry& registry = meta::MetaRegistry::getInstance();
    Model model = registry.getModel();
    std::size_t const elementsBefore = model->elementCount();
    Model::Thawer thawed = registry.getFreezer().thaw();
    Transaction scratch = model->beginTransaction(); // never committed
    ScratchMetaPackage meta;
};

} // namespace qd::zero::test
