/*
 * Records collection events in order while a recorder is alive. Recorders form a stack through
 * `s_active` and `m_previous`: only the newest receives events, and each restores its predecessor
 * when destroyed, so they must go in reverse order of creation. Nothing here locks.
 */
#include "qd/zero/testing/CollectionRecorder.hpp"

#include <algorithm>

namespace qd::zero::testing {

CollectionRecorder* CollectionRecorder::s_active = nullptr;

std::string_view toString(CollectionEvent event) noexcept
{
    switch (event) {
    case CollectionEvent::OperationOpened:
        return "OperationOpened";
    case CollectionEvent::OperationCommitted:
        return "OperationCommitted";
    case CollectionEvent::OperationAbandoned:
        return "OperationAbandoned";
    case CollectionEvent::Modifying:
        return "Modifying";
    case CollectionEvent::ContainerSet:
        return "ContainerSet";
    case CollectionEvent::ContainerCleared:
        return "ContainerCleared";
    case CollectionEvent::InverseAdded:
        return "InverseAdded";
    case CollectionEvent::InverseRemoved:
        return "InverseRemoved";
    case CollectionEvent::ProxyResolved:
        return "ProxyResolved";
    case CollectionEvent::ProxyPeeked:
        return "ProxyPeeked";
    }
    // Reached only by a value outside the enumeration, as the cases cover each enumerator.
    return "?";
}

CollectionRecorder::CollectionRecorder() noexcept : m_previous(s_active)
{
    s_active = this;
}

CollectionRecorder::~CollectionRecorder()
{
    s_active = m_previous;
}

std::vector<CollectionEvent> CollectionRecorder::events() const
{
    std::vector<CollectionEvent> events;
    events.reserve(m_records.size());
    for (auto const& record : m_records) {
        events.push_back(record.event);
    }
    return events;
}

std::vector<CollectionEvent> CollectionRecorder::eventsOf(AbstractOwnedCollection const& collection) const
{
    std::vector<CollectionEvent> events;
    for (auto const& record : m_records) {
        // Compares addresses, so an equal copy of the collection does not match, nor does a record
        // with a null collection.
        if (record.collection == &collection) {
            events.push_back(record.event);
        }
    }
    return events;
}

std::size_t CollectionRecorder::count(CollectionEvent event) const noexcept
{
    return static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(), [&](auto const& record) { return record.event == event; }));
}

void CollectionRecorder::add(CollectionEvent event, AbstractOwnedCollection const* collection,
                             ModelElementImpl const* element, ModelElementImpl const* owner)
{
    // What the probe does is no part of the edit under test.
    if (m_probing) {
        // Without this, a probe that touches a recorded collection would call itself again through
        // `add`.
        return;
    }
    CollectionRecord record{event, collection, element, owner, std::nullopt};
    if (m_probe && element) {
        m_probing = true;
        try {
            // Asked before the entry is stored, so the answer shows membership at the moment of
            // the event; entries without an element keep it empty.
            record.inContainer = m_probe(*element);
        } catch (...) {
            // Resets the flag so that later events are still recorded; the event whose probe threw
            // is not, and the exception reaches the recording site.
            m_probing = false;
            throw;
        }
        m_probing = false;
    }
    m_records.push_back(record);
}

} // namespace qd::zero::testing
