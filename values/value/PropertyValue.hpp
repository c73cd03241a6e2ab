#pragma once
// The Value that reflection gives for a value property (text, Real, Boolean,
// enumeration): Single, typed by the property's type, no property in its
// head, owning a copy of the field, and checked as a T before it is returned.
//
//     return qd::zero::makePropertyValue(property, m_birthTime);

#include "values/value/ValueHelpers.hpp"

namespace qd::zero {

template <class T>
Value makePropertyValue(meta::Property const& property, T const& field)
{
    Value value(property.isNull() ? meta::Type() : property->getType(), field, ValueFlags::Single);
    value.checkCompatible<T>();
    return value;
}

} // namespace qd::zero
