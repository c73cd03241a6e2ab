#pragma once
// The layer of the families that cannot hold an unresolved reference in their
// container (the unordered set and the name-keyed map): proxies wait in a
// table from their identity to their handle, and move into the container once
// they resolve. The container-specific steps are the family's `getAllValues`,
// `basicAdd`, `basicRemove` and `resolveAdd`.
//
// Resolution may call back into the collection (a real framework loads and
// notifies while it resolves): every walk of the table goes over a snapshot of
// its entries, and an entry is acted on only while the table still holds it.

#include "collections/base/CollectionRules.hpp"
#include "collections/base/ElementCasts.hpp"
#include "collections/base/TypedReferenceCollection.hpp"
#include "collections/proxy/ProxyIdHash.hpp"

#include "qd/zero/ExactCast.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/ProxyId.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qd::zero {

template <class T, class C>
class TypedReferenceCollectionWithProxies : public TypedReferenceCollection<T, C> {
    using Base = TypedReferenceCollection<T, C>;

public:
    using ProxyTable = std::unordered_map<ProxyId, T>;

    // ---- virtual operations ------------------------------------------------

    // The family's elements, then every proxy of the table.
    std::vector<ModelElement> getAllValuesAndProxies() const override
    {
        std::vector<ModelElement> values = this->getAllValues();
        if (proxies) {
            values.reserve(values.size() + proxies->size());
            for (auto const& entry : *proxies) {
                values.push_back(entry.second);
            }
        }
        return values;
    }

    // The framework resolved a proxy: `resolved` takes the place of the entry
    // filed under its persistent identity, when the family takes it. The index
    // is not used. No Operation, no `modifying`; the other end is kept.
    void replaceProxy(ModelElement const& resolved, unsigned long /*index*/) override
    {
        if (!proxies || !acceptable(resolved)) {
            return;
        }
        boost::optional<ProxyId> const key = resolved->getPersistentProxyId(true);
        if (!key) {
            return;
        }
        auto const found = proxies->find(*key);
        if (found == proxies->end()) {
            return;
        }
        T const proxy = found->second;
        if (!resolveAdd(resolved)) {
            return;
        }
        eraseEntry(*key, proxy);
        rules::upkeepEntering(*this, resolved);
    }

    // Resolves every proxy the owner's model can; a collection without owner
    // (a change-storage copy) resolves nothing.
    void resolveAll() override
    {
        if (!this->owner || !proxies) {
            return;
        }
        resolveEntries(false);
    }

    // Resolves the proxies whose identity names no other model.
    void resolveLocal() override
    {
        if (!proxies) {
            return;
        }
        resolveEntries(true);
    }

    // A proxy is filed (without the model check); anything else goes to the family.
    void basicAddWithProxy(ModelElement const& element) override
    {
        if (rules::isProxy(element)) {
            addProxy(elementAs<T>(element));
        } else {
            this->basicAdd(element);
        }
    }

    // The contents, then the table, become copies of `other`'s; without a
    // table there, there is none here either.
    void basicCopyValues(ReferenceCollection const& other) override
    {
        Base::basicCopyValues(other);
        auto const* source = castLike<TypedReferenceCollectionWithProxies>(other, *this);
        std::unique_ptr<ProxyTable> table;
        if (source && source->proxies) {
            table = std::make_unique<ProxyTable>(*source->proxies);
        }
        // The previous table goes after the replacement.
        proxies.swap(table);
    }

    // A proxy that already resolves to `target`, and that the family takes in
    // its resolved form, leaves the table; the answer says whether one did.
    bool basicContainsProxyTo(ModelElement const& target) override
    {
        if (!proxies || proxies->empty()) {
            return false;
        }
        for (auto const& [key, proxy] : snapshot()) {
            ModelElement const resolved = this->peekResolveProxy(proxy);
            if (!rules::sameElement(resolved, target) || !acceptable(resolved) || !holdsEntry(key, proxy)) {
                continue;
            }
            if (resolveAdd(resolved)) {
                eraseEntry(key, proxy);
                return true;
            }
        }
        return false;
    }

    // Puts a resolved element into the container: no Operation, no
    // `modifying`, no other end. Answers whether it was put in.
    virtual bool resolveAdd(ModelElement const& element) = 0;

    // ---- the table -----------------------------------------------------------

    // Files a proxy under its identity, in one Operation after `modifying`; an
    // identity already filed keeps its first handle. The caller has checked
    // the model. An identity that names another model is refused with
    // "CannotCreateCrossModelAssociation" when the property forbids leaving
    // its model; nothing has changed then. A handle that is no proxy is refused.
    void addProxy(T const& proxy)
    {
        ModelElement const& element = proxy;
        if (!rules::isProxy(element)) {
            throw std::invalid_argument("addProxy of an element that is no proxy");
        }
        ProxyId const& id = *element->getProxyId();
        meta::Property const& property = this->getCollectionProperty();
        if (id.otherModel && !property.isNull() && property->isCrossModelForbidden()) {
            reportException(qd0::messages::CannotCreateCrossModelAssociation());
        }
        // The table is made inside the bracket: a refused edit leaves none behind.
        rules::mutate(*this, [&] {
            if (!proxies) {
                proxies = std::make_unique<ProxyTable>();
            }
            proxies->try_emplace(id, proxy);
        });
    }

    // Withdraws the entry filed under the proxy's identity, whatever handle it
    // holds, in one Operation after `modifying`; also when nothing matches.
    // Without a table nothing is opened.
    void removeProxy(T const& proxy)
    {
        if (!proxies) {
            return;
        }
        rules::mutate(*this, [&] {
            ModelElement const& element = proxy;
            if (rules::isProxy(element)) {
                auto const found = proxies->find(*element->getProxyId());
                if (found != proxies->end()) {
                    T const released = std::move(found->second);
                    proxies->erase(found);
                }
            }
        });
    }

    // Empties the table without freeing it and without `modifying`: the
    // adaptors' clearing, after their Operation committed.
    void clearProxyTable() noexcept
    {
        if (proxies) {
            ProxyTable released;
            released.swap(*proxies);
        }
    }

    ProxyTable const* getProxyTable() const noexcept { return proxies.get(); }

    // Null until the first proxy is filed.
    std::unique_ptr<ProxyTable> proxies;

protected:
    TypedReferenceCollectionWithProxies(ModelElementImpl* owner, meta::PropertyImpl* property,
                                        meta::PropertyImpl* opposite)
        : Base(owner, property, opposite)
    {
    }

private:
    using Entries = std::vector<std::pair<ProxyId, T>>;

    // The entries as they are now, each handle counted, so that a walk
    // survives the table changing, or going, under it.
    Entries snapshot() const { return proxies ? Entries(proxies->begin(), proxies->end()) : Entries(); }

    // Whether the table still files `proxy` under `key`.
    bool holdsEntry(ProxyId const& key, T const& proxy) const
    {
        if (!proxies) {
            return false;
        }
        auto const found = proxies->find(key);
        return found != proxies->end() && rules::sameElement(found->second, proxy);
    }

    // Erases the entry, looked up again: the family may have been re-entered meanwhile.
    void eraseEntry(ProxyId const& key, T const& proxy)
    {
        if (!holdsEntry(key, proxy)) {
            return;
        }
        auto const found = proxies->find(key);
        T const released = std::move(found->second);
        proxies->erase(found);
    }

    // A result that may take a proxy's place here: valid, resolved, and a `T`.
    static bool acceptable(ModelElement const& resolved) noexcept
    {
        return rules::isResolved(resolved) && !elementAsOrEmpty<T>(resolved).isNull();
    }

    void resolveEntries(bool localOnly)
    {
        for (auto const& [key, proxy] : snapshot()) {
            ModelElement const& element = proxy;
            if (localOnly) {
                boost::optional<ProxyId> const& id = element->getProxyId();
                if (id && id->otherModel) {
                    continue;
                }
            }
            ModelElement const resolved = this->resolveProxy(proxy);
            if (!acceptable(resolved)) {
                continue;
            }
            if (!localOnly && this->opposite && this->owner
                && !this->owner->_inverseContainsThis(resolved, meta::Property(this->opposite))) {
                continue;
            }
            if (holdsEntry(key, proxy) && resolveAdd(resolved)) {
                eraseEntry(key, proxy);
            }
        }
    }
};

} // namespace qd::zero
