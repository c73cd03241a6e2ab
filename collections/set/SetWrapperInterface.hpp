#pragma once
// The type-erased adaptor of an unordered element set: the base interface
// only, so the scripting layer presents the set as an unordered collection.
// The element operations check the element's class against `T`'s first.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/set/UnorderedElementSet.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/collections/GenericCollectionInterface.hpp"

namespace qd::zero {

template <class T>
class WrapperInterface<UnorderedElementSet<T>> : public GenericCollectionInterface {
public:
    explicit WrapperInterface(UnorderedElementSet<T>& set) noexcept : m_set(&set) {}

    unsigned long genericSize() const override { return m_set->size(); }

    void genericAdd(ModelElement const& element) override
    {
        if (rules::admitGeneric<T>(element)) {
            m_set->insert(elementAs<T>(element));
        }
    }

    // A proxy leaves the proxy table; a stored element leaves with its other end kept.
    void genericRemove(ModelElement const& element) override
    {
        if (!rules::admitGeneric<T>(element)) {
            return;
        }
        T const typed = elementAs<T>(element);
        if (rules::isProxy(typed)) {
            m_set->removeProxy(typed);
        } else if (auto const found = m_set->find(typed); found != m_set->end()) {
            m_set->erase(found);
        }
    }

    // Every member leaves with its other end kept (one Operation); then the
    // proxy table is emptied.
    void genericClear() override
    {
        m_set->erase(m_set->begin(), m_set->end());
        m_set->clearProxyTable();
    }

    // No other end is touched and the proxies stay.
    void genericBasicClear() override { m_set->basicClear(); }

    bool genericContains(ModelElement const& element) const override
    {
        return rules::admitQuery<T>(element) && m_set->contains(elementAsOrEmpty<T>(element));
    }

private:
    UnorderedElementSet<T>* m_set;
};

} // namespace qd::zero
