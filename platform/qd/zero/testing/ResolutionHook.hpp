#pragma once
// Test control over proxy resolution: a hook that runs each time a collection
// asks the framework to resolve a proxy, before the answer is looked up. A
// real framework may load and notify there, and so call back into the very
// collection that asked; tests install a hook to do the same.

#include <functional>

namespace qd::zero {
class ModelElement;
class ReferenceCollection;
} // namespace qd::zero

namespace qd::zero::testing {

using ResolutionHook = std::function<void(ReferenceCollection const& collection, ModelElement const& proxy)>;

// Installs `hook` for the life of the scope; the previous hook comes back afterwards.
class ScopedResolutionHook {
public:
    explicit ScopedResolutionHook(ResolutionHook hook);
    ScopedResolutionHook(ScopedResolutionHook const&) = delete;
    ScopedResolutionHook& operator=(ScopedResolutionHook const&) = delete;
    ~ScopedResolutionHook();

private:
    ResolutionHook m_previous;
};

// Called by the stand-in before it resolves `proxy` for `collection`.
void runResolutionHook(ReferenceCollection const& collection, ModelElement const& proxy);

} // namespace qd::zero::testing
