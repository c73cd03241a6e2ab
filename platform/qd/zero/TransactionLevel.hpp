#pragma once
// What the open transaction levels of a model have recorded: per level the
// elements made and destroyed in it, and for all levels together one journal
// of change records in the order in which they were taken.
//
// A change record holds an element's old values as they were when some level
// first saw them change. A level owns the records from its `firstRecord` on;
// an element has at most one record per level, and its records link from the
// newest (ModelElementImpl::m_newestRecord) to the older ones of enclosing
// levels. A property is snapshotted by the newest record that lacks it, and by
// every older one that lacks it too: the value is the same for all of them, so
// that a set pays one snapshot however deep the nesting, and an inner commit
// needs no copying (an inner record whose element the enclosing level had
// recorded already holds nothing the older record lacks, and is dropped).
//
// An element made in an open level has no record in that level nor in any
// level outside it: abandoning one of them takes the element away, and a
// commit reports it as made, not as changed. Only the levels opened inside
// its birth level record it, and their records go when they fold into it.

#include "qd/zero/ModelElementImpl.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qd::zero::detail {

struct ChangeRecord {
    static constexpr std::size_t NONE = ModelElementImpl::NO_RECORD;

    // Raw: an element that leaves the model or is freed takes its records out
    // first (ModelImpl::purge); null once taken out or dropped.
    ModelElementImpl* element = nullptr;
    std::unique_ptr<ModelElementImpl::Storage> storage;
    std::size_t older = NONE; // the element's record in an enclosing level
    // The element's class, under which the record is kept for reuse (SpareRecords).
    std::type_info const* elementType = nullptr;
};

struct TransactionLevel {
    // An element constructed while this level was the innermost; `notified`
    // once it was reported created (only those are reported at commit).
    struct Birth {
        ModelElement element;
        bool notified = false;
    };

    std::uint64_t serial = 0;         // unique within the model
    std::size_t firstRecord = 0;      // the journal position of this level's first record
    void const* editOf = nullptr;     // the collection whose edit opened the level, if one did
    std::vector<Birth> created;       // in construction order
    std::vector<ModelElement> destroyed; // in destruction order

    Birth* findBirth(ModelElementImpl const& element) noexcept;

    // Hands the created and destroyed elements over to the enclosing level
    // when this one commits; all or nothing (a failure to make room changes
    // neither level).
    void foldInto(TransactionLevel& outer);

    // Removes every trace of `element` (its handles are released without
    // effect when it is being freed).
    void purge(ModelElementImpl const& element) noexcept;
};

// Grows `list` geometrically, as appending one by one would, to room for `more` entries.
template <class T>
[[gnu::noinline]] void growForMore(std::vector<T>& list, std::size_t more)
{
    list.reserve(std::max(list.size() + more, 2 * list.capacity()));
}

// Makes room in `list` for `more` entries, so that appending them cannot fail.
template <class T>
inline void reserveForMore(std::vector<T>& list, std::size_t more)
{
    if (list.capacity() - list.size() < more) [[unlikely]] {
        growForMore(list, more);
    }
}

} // namespace qd::zero::detail
