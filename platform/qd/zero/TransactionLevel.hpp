#pragma once
// What one open transaction level has recorded so far: the elements made and
// destroyed in it, and one change record per element it touched.

#include "qd/zero/ModelElementImpl.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qd::zero::detail {

struct TransactionLevel {
    // An element constructed while this level was the innermost; `notified`
    // once it was reported created (only those are reported at commit).
    struct Birth {
        ModelElement element;
        bool notified = false;
    };

    // The change record of an element, taken at its first touch in this level.
    // Raw: an element that leaves the model or is freed takes itself out of
    // every level first (ModelImpl::forget, ModelImpl::purge).
    struct Touch {
        ModelElementImpl* element = nullptr; // null once purged
        std::unique_ptr<ModelElementImpl::Storage> storage;
    };

    std::uint64_t serial = 0;         // unique within the model
    std::vector<Birth> created;       // in construction order
    std::vector<ModelElement> destroyed; // in destruction order
    std::vector<Touch> touched;       // in order of first touch
    std::unordered_map<ModelElementImpl const*, std::size_t> touchIndex; // element -> position in `touched`

    // The element's change record in this level, made on its first touch.
    ModelElementImpl::Storage& storageFor(ModelElementImpl& element);
    std::size_t storageCount() const noexcept { return touchIndex.size(); }

    Birth* findBirth(ModelElementImpl const& element) noexcept;

    // Hands the created and destroyed elements over to the enclosing level when
    // this one commits. The change records are dropped: every touch was also
    // recorded in the enclosing level, at the same moment.
    void foldInto(TransactionLevel& outer);

    // Removes every trace of `element` (its handles are released without
    // effect when it is being freed).
    void purge(ModelElementImpl const& element) noexcept;
};

} // namespace qd::zero::detail
