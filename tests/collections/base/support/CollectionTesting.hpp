#pragma once
// What the base and proxy-table tests share: a model with settings elements,
// properties of their own (in a model of their own, so that flags can be
// changed per test), and proxies.

#include "tests/collections/base/support/Bag.hpp"
#include "tests/collections/base/support/ProbeSet.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace qd::zero::testing {

inline void PrintTo(CollectionEvent event, std::ostream* out)
{
    *out << toString(event);
}

} // namespace qd::zero::testing

namespace vel::test {

using qd::zero::testing::CollectionEvent;
using qd::zero::testing::CollectionRecord;
using qd::zero::testing::CollectionRecorder;
using Events = std::vector<CollectionEvent>;

// The records of the container changes, in order.
inline std::vector<CollectionRecord> containerChanges(CollectionRecorder const& recorder)
{
    std::vector<CollectionRecord> changes;
    for (auto const& record : recorder.records()) {
        if (record.event == CollectionEvent::ContainerSet || record.event == CollectionEvent::ContainerCleared) {
            changes.push_back(record);
        }
    }
    return changes;
}

struct PropertyFlags {
    bool containment = false;
    bool crossModelForbidden = false;
};

class CollectionTest : public ModelTest {
protected:
    // A multi-valued property with index 1.
    qd::zero::meta::Property makeProperty(PropertyFlags flags = {})
    {
        qd::zero::meta::Property property(new qd::zero::meta::PropertyImpl(
            metaModel.getImpl(), newId(), u"items", ValueFlags::Sequence, flags.containment));
        property->setIndex(1);
        property->setIsCrossModelForbidden(flags.crossModelForbidden);
        return property;
    }

    SimulationSettings newSettings() { return SimulationSettings::create(model, newId()); }

    // A settings element made a proxy standing for `id`, resolving to `target`
    // (nothing set: it resolves to itself, that is, not at all).
    SimulationSettings proxyFor(qd::zero::ProxyId const& id)
    {
        SimulationSettings proxy = newSettings();
        proxy->makeProxy(id);
        return proxy;
    }
    SimulationSettings proxyResolvingTo(ModelElement const& target, std::u16string const& name)
    {
        qd::zero::ProxyId const id = localId(name);
        model->setProxyTarget(id, target);
        return proxyFor(id);
    }

    static qd::zero::ProxyId localId(std::u16string const& name)
    {
        qd::zero::ProxyId id;
        id.first = u"settings";
        id.second = name;
        return id;
    }
    static qd::zero::ProxyId remoteId(std::u16string const& name)
    {
        qd::zero::ProxyId id = localId(name);
        id.otherModel = u"elsewhere";
        return id;
    }

    Model metaModel = Model::create();
};

} // namespace vel::test
