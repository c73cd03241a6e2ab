#pragma once
// A model with a Holder and elements for it to reference.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "tests/model/pattern/generated/Holder.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "tests/model/support/ValuePrinting.hpp"

namespace vel::test {

class HolderTest : public ModelTest {
protected:
    static qd::zero::meta::Property const& settingsProperty() { return package().m_ScenarioDescriptor_simulationSettings; }
    static qd::zero::meta::Property const& kindProperty() { return package().m_Behavior_type; }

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

    Holder holder = Holder::create(model, newId());
    SimulationSettings first = SimulationSettings::create(model, newId());
    SimulationSettings second = SimulationSettings::create(model, newId());
    Model otherModel = Model::create();
    SimulationSettings foreign = SimulationSettings::create(otherModel, newId());
};

} // namespace vel::test
