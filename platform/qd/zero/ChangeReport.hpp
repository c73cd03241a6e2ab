#pragma once
// What an outermost commit changed, as handed to the model's commit observer
// (ModelImpl::setCommitObserver).

#include "qd/zero/ModelElementImpl.hpp"

#include <memory>
#include <vector>

namespace qd::zero {

struct ChangeReport {
    // An element that existed before the transaction and still differs from
    // what it was, with its change record: the bits of the properties that
    // changed and, through getOldValue, their old values.
    struct Change {
        ModelElement element;
        std::unique_ptr<ModelElementImpl::Storage> storage;
    };

    std::vector<ModelElement> created;   // reported created, in creation order
    std::vector<ModelElement> destroyed; // in destruction order
    std::vector<Change> changed;         // in order of first change

    // The change of `element`, or null when it is not reported changed.
    Change const* find(ModelElement const& element) const noexcept
    {
        for (Change const& change : changed) {
            if (change.element == element) {
                return &change;
            }
        }
        return nullptr;
    }
};

} // namespace qd::zero
