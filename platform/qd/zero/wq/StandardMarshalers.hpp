#pragma once
// The framework's own marshalers: text ("char"), reals ("double"), logicals
// ("logical"), integers ("int32") and element references (the element
// class's dotted name). The registrar makes them on first request.

#include "qd/zero/meta/Handles.hpp"

#include <memory>

namespace qd::zero::wq {

class ValueMarshaler;

namespace detail {

// The framework's marshaler of `type`, or null when the framework has none.
std::unique_ptr<ValueMarshaler> makeStandardMarshaler(meta::Type const& type);

} // namespace detail
} // namespace qd::zero::wq
