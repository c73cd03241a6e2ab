#pragma once
// A host into which the library is loaded and whose module is entered, as a
// host does it, with a model object to construct elements in, and the few
// inputs and checks the tests of the package's classes share. The class
// system runs in its USM mode, so every test's load registers the package
// afresh. Leaves the host as it found it (support/HostFixture.hpp).

#include "foundation/core/except/IMsgIDException.hpp"
#include "support/BuilderFactories.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "matrix/HostError.hpp"
#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "om/testing/UsmMode.hpp"
#include "obel/OBXClass.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace binding_test {

using Array = yx::UniqueArray;

// Runs `action` and expects the message `key` of catalog "qd0:messages".
using vel::test::expectMessage;
// Turns a live element into a proxy.
using vel::test::makeProxy;

// Runs `action` and expects the host's message `key` (catalog "Ostrel:class").
template <class Action>
void expectHostError(std::string const& key, Action&& action)
{
    try {
        action();
        ADD_FAILURE() << "nothing was raised; expected " << key;
    } catch (matrix::HostError const& raised) {
        EXPECT_EQ(raised.catalog(), matrix::hostCatalog);
        EXPECT_EQ(raised.key(), key);
    }
}

inline Array text(std::u16string const& value)
{
    return Array(yxCreateString_UTF16(value.data(), value.size()));
}

inline Array number(double value)
{
    return Array(yxCreateNumericScalar(yx::Double, value));
}

// A 1 x 1 struct of initial values: field name and value (each value passes to the struct).
inline Array initialValues(std::vector<std::pair<std::string, yxArray_tag*>> fields, std::size_t count = 1)
{
    std::vector<std::string> names;
    for (auto const& field : fields) {
        names.push_back(field.first);
    }
    Array record(yxCreateStructArray(count, names));
    for (auto const& field : fields) {
        yxSetField(record.get(), 0, field.first.c_str(), field.second);
    }
    return record;
}

inline std::u16string textOf(yxArray_tag const* array)
{
    return yxGetString_UTF16(array);
}

class PackageHost : public host_test::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The framework's classes and their definitions live as long as the host.
        qd::zero::wq::registerFrameworkHostClasses();
        for (char const* name : {"qd.zero.Model", "qd.zero.meta.Class", "qd.zero.Sequence", "qd.zero.Set", "qd.zero.Map",
                                 "qd.zero.Multimap", "qd.zero.PrimitiveSequence", "qd.zero.PrimitiveSet"}) {
            obel::OBXClass::getClass(obel::internal::makeInterned(name))->ensureDefined();
        }
        blocksBefore = ut::testing::liveAllocationCount();
        om::testing::setObelUsingUSM(true);
        ensureBuilderFactories<vel::Actor, vel::ActorGenerator, vel::Behavior, vel::BehaviorType, vel::ScenarioDescriptor,
                               vel::SimulationSettings, vel::Variable>();
        session.load(KOR_DATAMODEL_MODULE, "kor_datamodel");
        model = Array(session.construct("qd.zero.Model"));
    }
    void TearDown() override
    {
        model.reset();
        session.unload();
        om::testing::setObelUsingUSM(false);
        HostFixture::TearDown();
    }

    // A new element of the class in the test's model, with the further inputs.
    Array construct(std::string const& className, std::vector<yxArray_tag*> inputs = {})
    {
        inputs.insert(inputs.begin(), model.get());
        return Array(session.construct(className, inputs));
    }

    // The element bound to a host object.
    template <class C>
    static C elementOf(yxArray_tag const* object)
    {
        obel::OBXInterface* first = omGetArrayElement(object, 0);
        void* native = first == nullptr ? nullptr : first->getNativeObject(obel::internal::makeInterned("qd.zero.ModelElement"));
        return C(static_cast<typename C::Impl*>(static_cast<qd::zero::ModelElementImpl*>(native)));
    }

    // The model behind the test's model object.
    qd::zero::Model theModel() const
    {
        void* native = omGetArrayElement(model.get(), 0)->getNativeObject(obel::internal::makeInterned("qd.zero.Model"));
        return qd::zero::Model(static_cast<qd::zero::ModelImpl*>(native));
    }

    obel::testing::HostSession session;
    Array model;
};

} // namespace binding_test
