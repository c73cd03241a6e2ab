#pragma once
// The typed layers of a value marshaler for an enumeration E: list Values
// built from host input, and the unmanaged Sequence and Set Values made of
// them.

#include "qd/zero/wq/ValueMarshaler.hpp"
#include "values/value/UnmanagedValue.hpp"

#include <set>
#include <utility>
#include <vector>

namespace qd::zero::wq {

// The enumeration values of single Values of E, each checked, inserted in order.
template <class Container>
Container valuesOf(std::vector<Value> const& singles)
{
    using E = typename Container::value_type;
    Container values;
    for (Value const& single : singles) {
        values.insert(values.end(), single.getValue<E>());
    }
    return values;
}

template <class E>
class AbstractTypedValueMarshaler : public ValueMarshaler {
public:
    Value toUnmanagedSequenceValue(yxArray_tag* array) override
    {
        return unmanagedContainerValue(getType(), valuesOf<std::vector<E>>(toValueVector(array)), ValueFlags::Sequence);
    }
};

template <class E, class Policy>
class TypedValueMarshaler : public AbstractTypedValueMarshaler<E> {};

} // namespace qd::zero::wq
