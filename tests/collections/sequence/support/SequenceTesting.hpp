#pragma once
// A model with a SequenceOwner, SimulationSettings elements to put into its
// sequences, and the reads and checks the sequence tests share.

#include "tests/collections/sequence/support/SequenceOwner.hpp"
#include "tests/model/support/ElementTesting.hpp"
#include "tests/collections/base/support/ExpectIncompatible.hpp"

#include "collections/base/GenericInterfaces.hpp"
#include "model/BehaviorType.hpp"
#include "values/messages/MessageException.hpp"
#include "values/messages/Qd0Messages.hpp"

#include "qd/zero/testing/CollectionRecorder.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace vel::test {

using qd::zero::ModelElementImpl;
using qd::zero::testing::CollectionEvent;
using qd::zero::testing::CollectionRecorder;

// The stored implementation objects, proxies included, in list order.
using Contents = std::vector<ModelElementImpl const*>;

inline Contents contentsOf(SettingsSequence const& sequence)
{
    Contents contents;
    for (ModelElement const& element : sequence.getAllValuesAndProxies()) {
        contents.push_back(element.getImpl());
    }
    return contents;
}

inline Contents contentsOf(std::initializer_list<ModelElement> elements)
{
    Contents contents;
    for (ModelElement const& element : elements) {
        contents.push_back(element.getImpl());
    }
    return contents;
}

inline qd::zero::GenericSequenceInterface& adaptorOf(SettingsSequence& sequence)
{
    return dynamic_cast<qd::zero::GenericSequenceInterface&>(*sequence.getGenericInterface());
}

// How often `event` was recorded for `collection` alone: the owner's change
// storage snapshots a list into copies, which record events of their own.
inline std::size_t countFor(CollectionRecorder const& recorder, CollectionEvent event,
                            qd::zero::AbstractOwnedCollection const& collection)
{
    std::size_t count = 0;
    for (auto const& record : recorder.records()) {
        count += record.event == event && record.collection == &collection ? 1 : 0;
    }
    return count;
}

class SequenceTest : public ModelTest {
protected:
    SettingsSequence& list() { return owner->list(); }

    SimulationSettings element() { return SimulationSettings::create(model, newId()); }

    // A new element made a proxy; it resolves to `target` when one is given
    // (an empty target makes it resolve to nothing), else to itself.
    SimulationSettings proxy() { return proxyOf(element()); }
    SimulationSettings proxyResolvingTo(ModelElement const& target)
    {
        SimulationSettings made = element();
        model->setProxyTarget(makeProxy(made), target);
        return made;
    }
    static SimulationSettings proxyOf(SimulationSettings made)
    {
        makeProxy(made);
        return made;
    }

    SimulationSettings dead()
    {
        SimulationSettings made = element();
        made->destroy();
        return made;
    }

    static void fill(SettingsSequence& sequence, std::initializer_list<SimulationSettings> elements)
    {
        for (SimulationSettings const& each : elements) {
            sequence.push_back(each);
        }
    }

    SequenceOwner owner = SequenceOwner::create(model, newId());
    SimulationSettings a = element();
    SimulationSettings b = element();
    SimulationSettings c = element();
    SimulationSettings e = element();
};

} // namespace vel::test
