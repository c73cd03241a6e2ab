#pragma once
// A plain element for tests of models and transactions: it counts what the
// framework does to it and can hold counted references to other elements, so
// that ownership, cycles and destruction can be observed.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"

#include <vector>

namespace qd::zero::test {

// What happened to the probes that share one tally.
struct ProbeTally {
    int deleted = 0;
    int doDestroyCalls = 0;
};

class Probe : public ModelElementImpl {
public:
    Probe(ModelImpl* model, Uuid const& id, ProbeTally& tally) : ModelElementImpl(model, id), m_tally(tally) {}
    ~Probe() override { ++m_tally.deleted; }

    // Counts the probes whose memory went back, also those whose construction failed.
    static inline int freed = 0;
    static void operator delete(void* p) noexcept
    {
        ++freed;
        ::operator delete(p);
    }

    // Counted references: members are destroyed with the probe, peers are only referenced.
    std::vector<ModelElement> members;
    std::vector<ModelElement> peers;

protected:
    void doDestroy(bool, bool) override
    {
        ++m_tally.doDestroyCalls;
        for (ModelElement const& member : members) {
            member->destroy();
        }
    }

    void basicDisassociateAll() override
    {
        members.clear();
        peers.clear();
    }

private:
    ProbeTally& m_tally;
};

// A new probe of `model`, reported created.
inline ModelElement makeProbe(Model const& model, ProbeTally& tally, Uuid const& id = generateNewUuid())
{
    ModelElement element(new Probe(model.getImpl(), id, tally));
    element->notifyCreated();
    return element;
}

inline Probe& probe(ModelElement const& element)
{
    return *static_cast<Probe*>(element.getImpl());
}

} // namespace qd::zero::test
