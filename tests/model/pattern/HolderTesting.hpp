#pragma once
// A model with a Holder and elements for it to reference.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "tests/model/pattern/generated/Holder.hpp"
#include "tests/model/pattern/generated/MetaPackageHolders.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "tests/model/support/ValuePrinting.hpp"

namespace vel::test {

inline MetaPackageHolders& holders()
{
    return *MetaPackageHolders::getInstance();
}

class HolderTest : public ModelTest {
protected:
    // The test package is built before anything is counted, as the vel package is.
    HolderTest() { holders(); }

    static qd::zero::meta::Property const& settingsProperty() { return holders().m_Holder_settings; }
    static qd::zero::meta::Property const& kindProperty() { return holders().m_Holder_kind; }

    // A Value holding `element` as reflection and builders take it.
    template <class H>
    static Value elementValue(H const& element)
    {
        return Value::createElementValue(settingsProperty(), element);
    }

    // A settings element of this model made a proxy that resolves to `target`.
    SimulationSettings proxyResolvingTo(ModelElement const& target)
    {
        SimulationSettings proxy = SimulationSettings::create(model, newId());
        model->setProxyTarget(makeProxy(proxy), target);
        return proxy;
    }

    Holder::Impl& impl() { return *holder.getImpl(); }

    // What the holder stores for `property`, read without resolving anything.
    ModelElement stored(qd::zero::meta::Property const& property)
    {
        return impl().getPropertyValue(property, Tag::IN_MEMORY_ONLY).getValue<ModelElement>();
    }

    Holder holder = Holder::create(model, newId());
    SimulationSettings first = SimulationSettings::create(model, newId());
    SimulationSettings second = SimulationSettings::create(model, newId());
    Model otherModel = Model::create();
    SimulationSettings foreign = SimulationSettings::create(otherModel, newId());
};

} // namespace vel::test
