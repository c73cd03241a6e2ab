#pragma once
// The counted core every element implementation shares: identifier, reference
// count and live flag.

#include "qd/zero/Uuid.hpp"

#include <atomic>
#include <climits>

namespace qd::zero {

class AbstractOwnedCollection;

class ElementImpl {
public:
    // Stored into the count when destruction starts, so that references taken and
    // dropped by destructors further down can never bring it back to zero.
    static constexpr int REFCOUNT_DELETING = INT_MIN / 2;

    ElementImpl(ElementImpl const&) = delete;
    ElementImpl& operator=(ElementImpl const&) = delete;

    void addRef() const noexcept
    {
        if (!sharedForever) {
            refCount.fetch_add(1, std::memory_order_relaxed);
        }
    }

    // Releases one reference; the last one deletes the object.
    virtual void removeRef() const noexcept;

    // No longer counted: for objects that live as long as the process and
    // are handled on every thread (the registered metamodel), whose count
    // would otherwise be one memory line that every thread writes.
    void shareForever() noexcept { sharedForever = true; }

    // Called by element classes for each collection they own while they are
    // invalidated, so that a host layer can drop what it keeps for them; null
    // unless someone installs a hook.
    using InvalidationHook = void (*)(ElementImpl* element, AbstractOwnedCollection* collection);
    static InvalidationHook m_callback;

    Uuid const& identifier() const noexcept { return uuid; }
    bool isAlive() const noexcept { return alive; }

    mutable std::atomic<int> refCount{0};
    // Cleared when the element is destroyed; a destroyed element stays findable
    // in its model until the model forgets it.
    bool alive = true;
    Uuid uuid;
    // Set once, before the object is shared between threads (shareForever).
    bool sharedForever = false;

protected:
    explicit ElementImpl(Uuid const& id) noexcept : uuid(id) {}
    virtual ~ElementImpl();
};

} // namespace qd::zero
