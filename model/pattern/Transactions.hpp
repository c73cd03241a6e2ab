#pragma once
// The model transaction every notifying change of an element runs in.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"

#include <stdexcept>

namespace vel::pattern {

// Opens a transaction (not undoable) on the element's model. The model handle
// is released again at once: the transaction keeps what it needs.
inline qd::zero::Transaction openTransaction(qd::zero::ModelElementImpl const& element)
{
    qd::zero::Model model = element.getModel();
    if (!model) {
        // Only an element whose model is gone (or whose creation was abandoned) has none.
        throw std::logic_error("cannot change an element that belongs to no model");
    }
    return model->beginTransaction(false);
}

} // namespace vel::pattern
