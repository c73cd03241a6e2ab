#pragma once
// A model with an owner element, a set of SimulationSettings it owns, and
// the reads the set tests share. The set's property is a containment unless
// a test asks for a plain reference.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "tests/collections/map/support/CollectionChecks.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <memory>
#include <vector>

namespace vel::test {

using SettingsSet = qd::zero::UnorderedElementSet<SimulationSettings>;

// A containment property and a plain one; the set only asks whether its property contains.
inline qd::zero::meta::Property const& containmentProperty()
{
    return package().m_Actor_attributes;
}

inline qd::zero::meta::Property const& referenceProperty()
{
    return package().m_Actor_inhabitants;
}

class SetTest : public ModelTest {
protected:
    static std::unique_ptr<SettingsSet> makeSet(qd::zero::ModelElementImpl* owner, qd::zero::meta::Property const& property)
    {
        return std::make_unique<SettingsSet>(qd::zero::ModelElement::CollectionPrivateTag(), owner,
                                             property.getImpl(), nullptr);
    }

    qd::zero::GenericCollectionInterface& adaptor() { return *set->getGenericInterface(); }

    SimulationSettings element() { return SimulationSettings::create(model, newId()); }

    SimulationSettings stored()
    {
        SimulationSettings const member = element();
        set->insert(member);
        return member;
    }

    // An element of this model made a proxy.
    SimulationSettings proxy()
    {
        SimulationSettings const unresolved = element();
        makeProxy(unresolved);
        return unresolved;
    }

    std::size_t proxyCount() const { return set->getProxyTable() ? set->getProxyTable()->size() : 0; }

    // Whether the set stores `e` (a membership probe: it resolves nothing).
    bool holds(qd::zero::ModelElementImpl const& e) const
    {
        for (SimulationSettings const& member : *set) {
            if (member.getImpl() == &e) {
                return true;
            }
        }
        return false;
    }

    std::vector<CollectionRecord> recordsOfSet(CollectionRecorder const& recorder) const
    {
        return recordsOf(recorder, *set);
    }

    static qd::zero::ModelElementImpl const* containerOf(ModelElement const& e) { return e->getContainer(); }

    BehaviorType const owner = BehaviorType::create(model, newId());
    std::unique_ptr<SettingsSet> set = makeSet(owner.getImpl(), containmentProperty());
};

} // namespace vel::test
