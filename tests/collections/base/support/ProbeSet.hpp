/*
 * Keeps distinct element handles in an unordered vector and sends proxies to the table in the
 * base. insert and erase check first, then change the vector and run the other-end upkeep inside
 * one mutate bracket; basicAdd and basicRemove keep the bracket but skip the upkeep, and
 * resolveAdd uses neither. The nested adaptor gives type-erased callers the same operations by
 * forwarding to the set it points to. Elements are told apart by sameElement in a linear scan.
 */
#pragma once
// A minimal family over the collection base and the proxy table, written the
// way the real families use the shared helpers: an unordered collection of
// distinct handles in a vector, proxies in the table. It lets the base and the
// table be tested without any of the families.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/proxy/TypedReferenceCollectionWithProxies.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace vel::test {

template <class T>
class ProbeSet final : public qd::zero::TypedReferenceCollectionWithProxies<T, std::vector<T>> {
    using Base = qd::zero::TypedReferenceCollectionWithProxies<T, std::vector<T>>;

public:
    using ModelElement = qd::zero::ModelElement;

    // Only declared here. The constructor can still build one, because the member bodies of a
    // template are instantiated on use, when the definition below is known.
    class Adaptor;

    ProbeSet(qd::zero::ModelElementImpl* owner, qd::zero::meta::Property const& property,
             qd::zero::meta::Property const& opposite = {})
        : Base(owner, property.getImpl(), opposite.getImpl())
    {
        this->genericInterface = std::make_unique<Adaptor>(*this);
    }

    bool contains(ModelElement const& element) const
    {
        return std::any_of(this->elements.begin(), this->elements.end(),
                           [&](T const& stored) { return qd::zero::rules::sameElement(stored, element); });
    }

    // The public add: checks, then one bracket with the upkeep after the change.
    bool insert(T const& element)
    {
        namespace rules = qd::zero::rules;
        if (!rules::isValid(element)) {
            return false;
        }
        // Runs ahead of the proxy branch, so a proxy is held to the model rule too, and ahead of
        // the bracket, so a refusal changes nothing.
        rules::checkModel(*this, element);
        if (rules::isProxy(element)) {
            this->addProxy(element);
            // A proxy is filed but does not count as stored, so the caller gets false, as for a
            // duplicate or an invalid element.
            return false;
        }
        if (contains(element)) {
            return false;
        }
        rules::mutate(*this, [&] {
            this->elements.push_back(element);
            rules::upkeepEntering(*this, element);
        });
        return true;
    }

    // The public removal: the upkeep before the change.
    void erase(ModelElement const& element)
    {
        namespace rules = qd::zero::rules;
        auto const found = position(element);
        if (found == this->elements.end()) {
            return;
        }
        rules::mutate(*this, [&] {
            rules::upkeepLeaving(*this, element);
            // Looked up afresh, because found was taken before the bracket and the upkeep, and a
            // vector iterator does not survive a change made in between.
            this->elements.erase(position(element));
        });
    }

    std::vector<ModelElement> getAllValues() const override
    {
        return std::vector<ModelElement>(this->elements.begin(), this->elements.end());
    }

    void basicAdd(ModelElement const& element) override
    {
        T const typed = qd::zero::elementAs<T>(element);
        qd::zero::rules::mutate(*this, [&] {
            // The duplicate test sits inside the bracket, so an add that stores nothing is still
            // bracketed.
            if (!contains(typed)) {
                this->elements.push_back(typed);
            }
        });
    }

    void basicRemove(ModelElement const& element) override
    {
        qd::zero::rules::mutate(*this, [&] {
            auto const found = position(element);
            if (found != this->elements.end()) {
                this->elements.erase(found);
            }
        });
    }

    bool resolveAdd(ModelElement const& element) override
    {
        T const typed = qd::zero::elementAs<T>(element);
        if (contains(typed)) {
            return false;
        }
        this->elements.push_back(typed);
        return true;
    }

private:
    auto position(ModelElement const& element)
    {
        return std::find_if(this->elements.begin(), this->elements.end(),
                            [&](T const& stored) { return qd::zero::rules::sameElement(stored, element); });
    }
};

// Owned by the set through genericInterface and pointing back to it without owning it, so the set
// must outlive it and stay at the same address.
template <class T>
class ProbeSet<T>::Adaptor final : public qd::zero::GenericCollectionInterface {
public:
    explicit Adaptor(ProbeSet& set) : m_set(&set) {}

    unsigned long genericSize() const override { return m_set->elements.size(); }
    void genericAdd(ModelElement const& element) override
    {
        if (qd::zero::rules::admitGeneric<T>(element)) {
            m_set->insert(qd::zero::elementAs<T>(element));
        }
    }
    void genericRemove(ModelElement const& element) override
    {
        if (!qd::zero::rules::admitGeneric<T>(element)) {
            return;
        }
        // insert files proxies in the table and not in the vector, so erase would not find one.
        if (qd::zero::rules::isProxy(element)) {
            m_set->removeProxy(qd::zero::elementAs<T>(element));
        } else {
            m_set->erase(element);
        }
    }
    void genericClear() override
    {
        // Walks a copy, because each erase changes the vector. Every member leaves with its own
        // bracket and upkeep; the proxies are dropped afterwards.
        for (T const& element : std::vector<T>(m_set->elements)) {
            m_set->erase(element);
        }
        m_set->clearProxyTable();
    }
    void genericBasicClear() override { m_set->basicClear(); }
    bool genericContains(ModelElement const& element) const override
    {
        return qd::zero::rules::admitQuery<T>(element) && m_set->contains(element);
    }

private:
    ProbeSet* m_set;
};

} // namespace vel::test
