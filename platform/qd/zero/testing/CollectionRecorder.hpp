#pragma once
// Test control over collection edits: while a recorder is alive, the stand-in
// notes, in order, every change scope opened, committed or abandoned, every
// `modifying`, every container and inverse-end update and every proxy
// resolution asked of a collection. Tests read the order back; with a
// membership probe installed, each entry that names an element also says
// whether the element was in the container at that moment.
//
// Off (no recorder alive), each recording site costs one test of a pointer.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace qd::zero {
class AbstractOwnedCollection;
class ModelElementImpl;
} // namespace qd::zero

namespace qd::zero::testing {

enum class CollectionEvent {
    OperationOpened,
    OperationCommitted,
    OperationAbandoned,
    Modifying,
    ContainerSet,     // element: the member; owner: its new container
    ContainerCleared, // element: the member; owner: its container until now
    InverseAdded,     // element: whose end records `owner`
    InverseRemoved,   // element: whose end forgets `owner`
    ProxyResolved,    // element: the proxy
    ProxyPeeked,      // element: the proxy
};

std::string_view toString(CollectionEvent event) noexcept;

struct CollectionRecord {
    CollectionEvent event;
    // The collection the event belongs to; null for a container change, which
    // the element records without knowing through which collection it came.
    AbstractOwnedCollection const* collection = nullptr;
    ModelElementImpl const* element = nullptr;
    ModelElementImpl const* owner = nullptr;
    // The probe's answer for `element`, when a probe is installed and the entry names an element.
    std::optional<bool> inContainer;
};

class CollectionRecorder {
public:
    // Asked, for an entry's element, whether the collection under test holds it.
    // Should not resolve anything; recording is paused while it runs.
    using MembershipProbe = std::function<bool(ModelElementImpl const& element)>;

    // Becomes the active recorder; the one active before comes back when this one goes.
    CollectionRecorder() noexcept;
    CollectionRecorder(CollectionRecorder const&) = delete;
    CollectionRecorder& operator=(CollectionRecorder const&) = delete;
    ~CollectionRecorder();

    void setMembershipProbe(MembershipProbe probe) { m_probe = std::move(probe); }

    std::vector<CollectionRecord> const& records() const noexcept { return m_records; }
    // The events alone, in order: what most order checks compare.
    std::vector<CollectionEvent> events() const;
    // The events of one collection, in order. Edits of other collections made
    // meanwhile (a change storage's detached copy, say) are left out, and so
    // are container changes, which name no collection.
    std::vector<CollectionEvent> eventsOf(AbstractOwnedCollection const& collection) const;
    std::size_t count(CollectionEvent event) const noexcept;
    void clear() noexcept { m_records.clear(); }

    // Called by the stand-in at each recording site.
    static void record(CollectionEvent event, AbstractOwnedCollection const* collection,
                       ModelElementImpl const* element = nullptr, ModelElementImpl const* owner = nullptr)
    {
        if (s_active) {
            s_active->add(event, collection, element, owner);
        }
    }
    static bool isRecording() noexcept { return s_active != nullptr; }

private:
    void add(CollectionEvent event, AbstractOwnedCollection const* collection, ModelElementImpl const* element,
             ModelElementImpl const* owner);

    static CollectionRecorder* s_active;
    CollectionRecorder* m_previous;
    MembershipProbe m_probe;
    bool m_probing = false;
    std::vector<CollectionRecord> m_records;
};

} // namespace qd::zero::testing
