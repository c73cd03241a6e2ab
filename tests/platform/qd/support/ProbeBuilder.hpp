#pragma once
// A builder of probes in the shape of a generated one: property A through
// the bit set, child builders whose probes become contained members, and
// doCreate with or without an orchestrator attached.

#include "support/Probe.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/meta/Class.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace qd::zero::test {

class ProbeBuilder : public ModelElement::Builder {
public:
    explicit ProbeBuilder(ProbeTally& tally) : Builder(Probe::BIT_COUNT), m_tally(tally) {}
    ProbeBuilder(Model const& model, ProbeTally& tally) : Builder(model, Probe::BIT_COUNT), m_tally(tally) {}

    meta::Class getMetaClass() const override { return ModelElement::metaClass(); }

    void setA(int value)
    {
        a = value;
        bits.set(Probe::A);
    }

    ProbeBuilder& addChild()
    {
        children.push_back(std::make_unique<ProbeBuilder>(getModel(), m_tally));
        return *children.back();
    }

    ModelElement doCreate(bool skipNotification, Uuid const& id) override
    {
        if (orchestrator) {
            ModelElement made = orchestrator->getCreatedElement(*this);
            if (made) {
                return made;
            }
            return make(skipNotification, id);
        }
        Orchestrator local;
        local.addBuilder(*this);
        ModelElement made = make(skipNotification, id);
        local.commit();
        return made;
    }

    int a = 0;
    bool failInConstructor = false;
    // Called as each probe of this builder is about to be made.
    std::function<void()> onMake;
    std::vector<std::unique_ptr<ProbeBuilder>> children;

private:
    ModelElement make(bool skipNotification, Uuid const& id)
    {
        if (onMake) {
            onMake();
        }
        ModelElement made(new Probe(*this, id, m_tally, a, failInConstructor));
        if (skipNotification) {
            return made;
        }
        made->notifyCreated();
        for (auto& child : children) {
            orchestrator->addBuilder(*child);
            ModelElement member = child->create(Uuid());
            probe(made).members.push_back(member);
            member->basicSetContainer(made.getImpl(), meta::Property(), probe(made).members.size() - 1);
        }
        return made;
    }

    ProbeTally& m_tally;
};

} // namespace qd::zero::test
