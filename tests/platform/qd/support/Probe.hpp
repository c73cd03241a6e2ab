#pragma once
// A plain element for tests of models and transactions: it counts what the
// framework does to it and can hold counted references to other elements, so
// that ownership, cycles and destruction can be observed.
//
// It also has the shape of a generated element class in small: two int
// properties with notifying setters, a member list whose removals notify, and
// a change record of its own that keeps their old values.

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qd::zero::test {

// What happened to the probes that share one tally.
struct ProbeTally {
    int deleted = 0;
    int doDestroyCalls = 0;
    // The framework's calls on named probes, as "name.call"; see Probe::log.
    std::vector<std::string> calls;

    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

class Probe : public ModelElementImpl {
public:
    // Property indices, as the framework sees them.
    static constexpr std::uint64_t A = 1;
    static constexpr std::uint64_t B = 2;
    static constexpr std::uint64_t MEMBERS = 3;
    static constexpr std::size_t BIT_COUNT = 4; // indices 0 to 3

    // The old values of one probe within one transaction level.
    class Storage : public ModelElementImpl::Storage {
    public:
        using ModelElementImpl::Storage::Storage;

        void revertUnchanged(ModelElementImpl& element) override
        {
            testing::failurePoint("Probe::revertUnchanged");
            auto const& probe = static_cast<Probe const&>(element);
            probe.log("revertUnchanged");
            if (bits.test(A) && a == probe.a) {
                bits.reset(A);
            }
            if (bits.test(B) && b == probe.b) {
                bits.reset(B);
            }
            if (bits.test(MEMBERS) && members == probe.members) {
                bits.reset(MEMBERS);
            }
            ModelElementImpl::Storage::revertUnchanged(element);
        }

        int a = 0;
        int b = 0;
        std::vector<ModelElement> members;
    };

    Probe(ModelImpl* model, Uuid const& id, ProbeTally& tally, std::string name = {})
        : ModelElementImpl(model, id), m_tally(tally), m_name(std::move(name))
    {
    }
    // As a generated class does from its builder: property A through its
    // setter when the builder has it, and a construction that can fail after that.
    Probe(ModelElement::Builder const& builder, Uuid const& id, ProbeTally& tally, int a, bool failAfterSetters)
        : ModelElementImpl(builder, id), m_tally(tally)
    {
        if (builder.bits.size() > A && builder.bits.test(A)) {
            setA(a);
        }
        if (failAfterSetters) {
            throw std::runtime_error("probe construction failed after its setters");
        }
    }
    ~Probe() override
    {
        refCount.store(REFCOUNT_DELETING, std::memory_order_seq_cst);
        ++m_tally.deleted;
    }

    // Counts the probes whose memory went back, also those whose construction failed.
    static inline int freed = 0;
    // Paired with the delete below, so that compilers see matching allocation functions.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) noexcept
    {
        ++freed;
        ::operator delete(p);
    }

    // The setter shape of a generated class: nothing for the same value,
    // else its own transaction around the notification and the store.
    void setA(int value) { set(A, this->a, value); }
    void setB(int value) { set(B, this->b, value); }

    int a = 0;
    int b = 0;
    // Counted references: members are destroyed with the probe, peers are only referenced.
    std::vector<ModelElement> members;
    std::vector<ModelElement> peers;

    // Set to have the undo notify again, as a careless class might: on this
    // element and on `restoreAlsoTouches`.
    bool notifyWhileRestoring = false;
    ModelElement restoreAlsoTouches;

    std::string const& name() const noexcept { return m_name; }

    // Records a call made on a named probe, with "(dead)" when it came after
    // the probe was marked dead.
    void log(std::string const& call) const
    {
        if (!m_name.empty()) {
            m_tally.calls.push_back(m_name + "." + call + (alive ? "" : " (dead)"));
        }
    }

    void inverseRemove(ModelElement const& element, meta::Property const&) override
    {
        auto const* other = static_cast<Probe const*>(element.getImpl());
        log("inverseRemove " + (other ? other->name() : std::string("?")));
        notifyModifying(MEMBERS);
        std::erase(members, element);
    }

    void disassociateIncoming() override { log("disassociateIncoming"); }

    void notifyDestroying() override
    {
        log("notifyDestroying");
        ModelElementImpl::notifyDestroying();
    }

    ModelElementImpl::Storage* createStorage() const override
    {
        return new Storage(uuid, getModel(), getMetaClass(), BIT_COUNT);
    }

    void copyValue(ModelElementImpl::Storage* storage, std::uint64_t index) const override
    {
        testing::failurePoint("Probe::copyValue");
        log("copyValue " + std::to_string(index));
        auto* own = static_cast<Storage*>(storage);
        switch (index) {
        case A: own->a = a; break;
        case B: own->b = b; break;
        case MEMBERS: own->members = members; break;
        default: ModelElementImpl::copyValue(storage, index);
        }
    }

    void copyStateFromStorage(ModelElementImpl::Storage* storage) override
    {
        log("copyStateFromStorage");
        auto* own = static_cast<Storage*>(storage);
        if (own->bits.test(A)) {
            a = own->a;
        }
        if (own->bits.test(B)) {
            b = own->b;
        }
        if (own->bits.test(MEMBERS)) {
            members = own->members;
        }
        if (notifyWhileRestoring) {
            notifyModifying(B);
            notifyCreated();
            notifyDestroying();
            if (restoreAlsoTouches) {
                restoreAlsoTouches->notifyModifying(A);
            }
        }
        ModelElementImpl::copyStateFromStorage(storage);
    }

protected:
    void doDestroy(bool, bool) override
    {
        log("doDestroy");
        ++m_tally.doDestroyCalls;
        for (ModelElement const& member : std::vector<ModelElement>(members)) {
            member->destroy();
        }
    }

    void invalidate() override { log("invalidate"); }

    void basicDisassociateAll() override
    {
        members.clear();
        peers.clear();
    }

private:
    void set(std::uint64_t index, int& field, int value)
    {
        if (field == value) {
            return;
        }
        Transaction transaction = getModel()->beginTransaction(false);
        notifyModifying(index);
        field = value;
        transaction.commit();
    }

    ProbeTally& m_tally;
    std::string m_name;
};

// A new probe of `model`, reported created.
inline ModelElement makeProbe(Model const& model, ProbeTally& tally, Uuid const& id = generateNewUuid())
{
    ModelElement element(new Probe(model.getImpl(), id, tally));
    element->notifyCreated();
    return element;
}

// A new named probe of `model`, reported created; its framework calls are logged.
inline ModelElement makeNamedProbe(Model const& model, ProbeTally& tally, std::string name)
{
    ModelElement element(new Probe(model.getImpl(), generateNewUuid(), tally, std::move(name)));
    element->notifyCreated();
    return element;
}

inline Probe& probe(ModelElement const& element)
{
    return *static_cast<Probe*>(element.getImpl());
}

} // namespace qd::zero::test
