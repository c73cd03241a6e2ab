#pragma once
// The owning pointer in which a change record keeps the snapshot of a
// reference collection: null while there is none (the collection held
// nothing when it was first changed), else a collection without owner.
//
// The model keeps a record once its level ended and clears it for the next
// change of an element of the class. The collection object stays with the
// record then, emptied, and the record's next snapshot of the property is
// copied into it: a first change of a collection in a level costs a copy of
// its contents, not the allocation of a collection and its adaptor and their
// release at the end of the level.

#include <memory>
#include <utility>

namespace vel::pattern {

template <class C>
class SnapshotSlot {
public:
    SnapshotSlot() noexcept = default;
    SnapshotSlot(SnapshotSlot const&) = delete;
    SnapshotSlot& operator=(SnapshotSlot const&) = delete;

    C* get() const noexcept { return m_present ? m_collection.get() : nullptr; }
    explicit operator bool() const noexcept { return m_present; }

    // The snapshot becomes what `copyInto(collection)` puts into an empty
    // collection without owner: the one kept from an earlier snapshot, or a
    // new one from `make()`. A snapshot already here is replaced by a new
    // collection, so that a failure cannot leave it half-overwritten. A
    // failure leaves the slot as it was.
    template <class Make, class CopyInto>
    void fill(Make&& make, CopyInto&& copyInto)
    {
        if (m_present || !m_collection) {
            std::unique_ptr<C> fresh = std::forward<Make>(make)();
            std::forward<CopyInto>(copyInto)(*fresh);
            m_collection = std::move(fresh);
            m_present = true;
            return;
        }
        try {
            std::forward<CopyInto>(copyInto)(*m_collection);
        } catch (...) {
            releaseContents(*m_collection);
            throw;
        }
        m_present = true;
    }

    // No snapshot any more: what it held is let go of now, and the emptied
    // collection is kept for the next.
    void reset() noexcept
    {
        if (m_present) {
            releaseContents(*m_collection);
            m_present = false;
        }
    }

private:
    // Without `modifying` and without an Operation: the collection has no
    // owner and nobody observes it.
    static void releaseContents(C& collection) noexcept
    {
        {
            decltype(collection.elements) released;
            released.swap(collection.elements);
        }
        if constexpr (requires { collection.clearProxyTable(); }) {
            collection.clearProxyTable();
        }
    }

    std::unique_ptr<C> m_collection; // the snapshot, or the emptied one kept for the next
    bool m_present = false;
};

} // namespace vel::pattern
