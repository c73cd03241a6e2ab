#pragma once
// A builder records one bit per property index: a value is read only when
// its bit is set, whatever its field holds.

#include "qd/zero/Builder.hpp"

#include <cstddef>
#include <utility>

namespace vel::pattern {

inline bool isRecorded(qd::zero::ModelElement::Builder const& builder, std::size_t index) noexcept
{
    return index < builder.bits.size() && builder.bits.test(index);
}

// The builder's value of value property P when recorded, else the kind's initial value.
template <class P, class BuilderImplT>
typename P::Field recordedValue(BuilderImplT const& values)
{
    return isRecorded(values.frameworkPart(), P::index) ? values.*P::builderField : P::Kind::initial();
}

// Stores a value and sets its bit, as the reflective setOrAdd does.
template <class P, class BuilderImplT, class V>
void record(BuilderImplT& values, V const& value)
{
    values.*P::builderField = value;
    values.frameworkPart().bits.set(P::index);
}

// Appends an entry to a list property's builder field and sets its bit.
template <class P, class BuilderImplT, class V>
void recordAdded(BuilderImplT& values, V&& entry)
{
    (values.*P::builderField).push_back(std::forward<V>(entry));
    values.frameworkPart().bits.set(P::index);
}

} // namespace vel::pattern
