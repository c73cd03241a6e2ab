#include "qd/zero/testing/ResolutionHook.hpp"

#include <utility>

namespace qd::zero::testing {

namespace {

ResolutionHook& installedHook()
{
    static ResolutionHook hook;
    return hook;
}

} // namespace

ScopedResolutionHook::ScopedResolutionHook(ResolutionHook hook) : m_previous(std::move(installedHook()))
{
    installedHook() = std::move(hook);
}

ScopedResolutionHook::~ScopedResolutionHook()
{
    installedHook() = std::move(m_previous);
}

void runResolutionHook(ReferenceCollection const& collection, ModelElement const& proxy)
{
    if (!installedHook()) {
        return;
    }
    // A copy: the hook may install another one while it runs.
    ResolutionHook const hook = installedHook();
    hook(collection, proxy);
}

} // namespace qd::zero::testing
