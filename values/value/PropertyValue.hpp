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
    Value value(meta::Type(), field, ValueFlags::Single);
    if (!property.isNull()) {
        value.type = property->getType(); // moved in: one count taken, none given back
    }
    value.checkCompatible<T>();
    return value;
}

} // namespace qd::zero
