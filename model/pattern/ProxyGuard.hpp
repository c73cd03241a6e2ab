#pragma once
// Proxies stand for elements that are not loaded; nothing may change them.

#include "qd/zero/ModelElementImpl.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

namespace vel::pattern {

// Raises "CannotModifyProxy" when `element` is a proxy.
inline void refuseProxy(qd::zero::ModelElementImpl const& element)
{
    if (element.isProxy()) {
        qd::zero::reportException(qd0::messages::CannotModifyProxy());
    }
}

// The two reflection tags that ask not to resolve proxies, compared by address.
inline bool isNoResolveTag(qd::zero::ModelElementImpl::ReflectionPrivateTag const& tag) noexcept
{
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;
    return &tag == &Tag::IN_MEMORY_ONLY || &tag == &Tag::NO_PROXY_RESOLVE;
}

} // namespace vel::pattern
