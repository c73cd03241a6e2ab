#pragma once
// The type-erased adaptor of the name-keyed map: the base interface with the
// element's class checked first, and keyed reads by Value.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/base/GenericInterfaces.hpp"
#include "collections/map/ElementMapBase.hpp"
#include "collections/map/MapKeyType.hpp"

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/value/ValueHelpers.hpp"

#include <vector>

namespace qd::zero {

template <class K, class T, class M>
class ElementMapBase<K, T, M>::MyGenericInterface : public GenericMapInterface {
public:
    explicit MyGenericInterface(ElementMapBase& map) noexcept : m_map(&map) {}

    unsigned long genericSize() const override { return m_map->size(); }

    void genericAdd(ModelElement const& element) override
    {
        if (rules::admitGeneric<T>(element)) {
            m_map->insert(elementAs<T>(element), CollisionResolution::REJECT);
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
            m_map->removeProxy(typed);
        } else if (auto const found = m_map->find(typed); found != m_map->end()) {
            m_map->erase(found);
        }
    }

    // Every element leaves with its other end kept (one Operation); then the
    // proxy table is emptied.
    void genericClear() override
    {
        m_map->erase(m_map->begin(), m_map->end());
        m_map->clearProxyTable();
    }

    // The map keeps no members it cannot key: the basic clear is the full one.
    void genericBasicClear() override { genericClear(); }

    bool genericContains(ModelElement const& element) const override
    {
        return rules::admitQuery<T>(element) && m_map->find(elementAsOrEmpty<T>(element)) != m_map->end();
    }

    // The key read out of the Value (which must be a single text; otherwise
    // the Value's own failure), then the element stored under it, or an empty handle.
    ModelElement genericGet(Value const& key) const override { return (*m_map)[key.template getValue<K>()]; }

    // The type of the property's qualifier when the property names one, else the key type.
    meta::Type getQualifierType() const override
    {
        meta::Property const& property = m_map->getCollectionProperty();
        if (!property.isNull()) {
            meta::Property const qualifier = property->getQualifiedBy();
            if (!qualifier.isNull() && !qualifier->getType().isNull()) {
                return qualifier->getType();
            }
        }
        return detail::mapKeyType();
    }

    std::vector<Value> genericKeys() const override { return m_map->getAllKeys(); }

private:
    ElementMapBase* m_map;
};

template <class K, class T, class M>
ElementMapBase<K, T, M>::ElementMapBase(ModelElement::CollectionPrivateTag, KeyGetter keyGetter,
                                        ModelElementImpl* owner, meta::PropertyImpl* property,
                                        meta::PropertyImpl* opposite)
    : Base(std::move(keyGetter), owner, property, opposite)
{
    this->genericInterface = std::make_unique<MyGenericInterface>(*this);
}

} // namespace qd::zero
