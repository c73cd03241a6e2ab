/*
 * Routes the two general entry points to the conversions a marshaler overrides, and holds the
 * default host class test.
 */
#include "qd/zero/wq/ValueMarshaler.hpp"

#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"

namespace qd::zero::wq {

ValueMarshaler::~ValueMarshaler() = default;

yxArray_tag* ValueMarshaler::toYxArray(Value const& value)
{
    return convertToYxArray(value);
}

Value ValueMarshaler::fromYxArray(yxArray_tag* array)
{
    // The conversion gets a reference to this parameter, so the caller's own pointer stays
    // unchanged.
    return convertFromYxArray(array);
}

bool ValueMarshaler::isCorrectType(yxArray_tag* array) const
{
    return omIsOBEL(array) && yxIsClass(array, getHostClassName());
}

} // namespace qd::zero::wq
