#pragma once
// The framework's default builder of a class: the builder factory its type
// registration made. A class without one cannot be built from a script.

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <memory>

namespace qd::zero::wq {

std::unique_ptr<ModelElement::Builder> instantiateBuilder(meta::Class const& metaclass, Model const& model);

} // namespace qd::zero::wq
