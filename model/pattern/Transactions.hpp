#pragma once
// The model transaction every notifying change of an element runs in.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "values/messages/OstrelClassMessages.hpp"
#include "values/messages/YxErrMsgId.hpp"

#include <stdexcept>

namespace vel::pattern {

// Raises "InvalidHandle" when `element` was destroyed: nothing would keep a
// change of it. It is the answer the host gives for a self that is no live
// element, so a caller meets one answer whichever side finds it.
inline void refuseDestroyed(qd::zero::ModelElementImpl const& element)
{
    if (!element.alive) {
        yxErrMsgId(component_Ostrel::catalog_class::key_InvalidHandle());
    }
}

// Opens a transaction (not undoable) on the element's model. The model handle
// is released again at once: the transaction keeps what it needs.
//
// Every notifying change passes here before anything changes, so this is where
// a change of an element that can no longer take one is refused. A setter
// that finds the value unchanged returns before and stays a no-op, as it is on
// any element. The library's own work on a dying element (its destruction,
// which runs while it is still alive, and the undo of an abandoned
// transaction, which restores without notifying) does not come here.
inline qd::zero::Transaction openTransaction(qd::zero::ModelElementImpl const& element)
{
    refuseDestroyed(element);
    qd::zero::Model model = element.getModel();
    if (!model) {
        // Only an element whose model is gone (or whose creation was abandoned) has none.
        throw std::logic_error("cannot change an element that belongs to no model");
    }
    return model->beginTransaction(false);
}

} // namespace vel::pattern
