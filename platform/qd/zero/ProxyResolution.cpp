// Models seen from one another: linking, and what proxies resolve to. The
// stand-in loads nothing; tests say what each proxy identity stands for.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>

namespace qd::zero {

void ModelImpl::linkModel(Model const& other)
{
    if (!other) {
        throw std::invalid_argument("linkModel needs a model");
    }
    ModelImpl* peer = other.getImpl();
    if (peer == this) {
        return;
    }
    // The link is held by both models or by neither: if the peer cannot store its half, this half
    // is taken out again before the exception goes on.
    m_linked.insert(peer);
    try {
        peer->m_linked.insert(this);
    } catch (...) {
        m_linked.erase(peer);
        throw;
    }
}

bool ModelImpl::isLinkedTo(ModelImpl const* other) const noexcept
{
    // The cast only matches the key type; the pointer is compared, not followed.
    return m_linked.count(const_cast<ModelImpl*>(other)) != 0;
}

void ModelImpl::setProxyTarget(ProxyId const& id, ModelElement const& target)
{
    if (target && !target->isProxy()) {
        target->setPersistentProxyId(id);
    }
    // Setting an id again replaces its target in place rather than adding a second entry, which
    // findProxyTarget, taking the first match, would never reach.
    for (auto& [known, element] : m_proxyTargets) {
        if (known == id) {
            element = target;
            return;
        }
    }
    m_proxyTargets.emplace_back(id, target);
}

ModelElement const* ModelImpl::findProxyTarget(ModelElement const& proxy) const noexcept
{
    if (proxy.isNull() || !proxy->isProxy()) {
        return nullptr;
    }
    for (auto const& [known, element] : m_proxyTargets) {
        if (known == *proxy->getProxyId()) {
            return &element;
        }
    }
    return nullptr;
}

ModelElement ModelImpl::resolveProxy(ModelElementImpl const&, ModelElement const& proxy)
{
    ++m_resolveCalls;
    static testing::FailurePoint const failure("Model::resolveProxy");
    failure.hit();
    ModelElement const* target = findProxyTarget(proxy);
    // An unknown id gives the proxy back, while an id set to a null target gives the null element,
    // since the pointer tested is that of the entry.
    return target ? *target : proxy;
}

ModelElement ModelImpl::peekResolveProxy(ModelElementImpl const&, ModelElement const& proxy) const noexcept
{
    ++m_peekCalls;
    ModelElement const* target = findProxyTarget(proxy);
    return target ? *target : proxy;
}

} // namespace qd::zero
