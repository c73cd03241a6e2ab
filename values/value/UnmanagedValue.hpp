#pragma once
// A list or set Value made outside the model (from host arrays, or combined
// from text): unmanaged, split into its single Values by the enumeration's
// extractor, and checked to read as the container it holds.
//
//     Value list = unmanagedContainerValue(type, std::vector<vel::SimulationMode>{...}, ValueFlags::Sequence);

#include "values/value/ValueHelpers.hpp"

#include <utility>

namespace qd::zero {

template <class Container>
Value unmanagedContainerValue(meta::Type const& type, Container contents, ValueFlags shape)
{
    Value value(type, std::move(contents), shape);
    value.extractor = &Value::typeMapperBasedExtractor<Container>;
    value.setUnmanaged();
    value.template checkCompatible<Container>();
    return value;
}

} // namespace qd::zero
