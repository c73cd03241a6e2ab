#pragma once
// What the map and set tests share: the check of a raised class mismatch with
// its arguments, the recorder's records of one collection, and a property
// made to forbid references into other models for one test.

#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"
#include "tests/collections/base/support/ExpectIncompatible.hpp"
#include "values/messages/MessageException.hpp"
#include "values/messages/Qd0Messages.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace vel::test {

using qd::zero::testing::CollectionEvent;
using qd::zero::testing::CollectionRecord;
using qd::zero::testing::CollectionRecorder;
using Events = std::vector<CollectionEvent>;

// The change bracket of an edit that touches no other end.
inline Events const bracketOnly{CollectionEvent::OperationOpened, CollectionEvent::Modifying,
                                CollectionEvent::OperationCommitted};

// The records of `collection` and of container changes, in order. Change
// storage may copy the collection through one of its own, whose records are
// left out.
inline std::vector<CollectionRecord> recordsOf(CollectionRecorder const& recorder,
                                               qd::zero::AbstractOwnedCollection const& collection)
{
    std::vector<CollectionRecord> records;
    for (auto const& record : recorder.records()) {
        if (record.collection == &collection || record.collection == nullptr) {
            records.push_back(record);
        }
    }
    return records;
}

inline Events eventsIn(std::vector<CollectionRecord> const& records)
{
    Events events;
    for (auto const& record : records) {
        events.push_back(record.event);
    }
    return events;
}

// The property belongs to the shared metamodel: the flag is set for one scope only.
class ScopedCrossModelForbidden {
public:
    explicit ScopedCrossModelForbidden(qd::zero::meta::Property const& property) : m_property(property)
    {
        m_property->setIsCrossModelForbidden(true);
    }
    ScopedCrossModelForbidden(ScopedCrossModelForbidden const&) = delete;
    ScopedCrossModelForbidden& operator=(ScopedCrossModelForbidden const&) = delete;
    ~ScopedCrossModelForbidden() { m_property->setIsCrossModelForbidden(false); }

private:
    qd::zero::meta::Property m_property;
};

} // namespace vel::test
