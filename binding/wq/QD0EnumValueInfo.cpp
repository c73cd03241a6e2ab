/*
 * Creates and destroys the host object of an enumeration member, handing the class constructor one
 * int32 argument.
 */
#include "binding/wq/QD0EnumValueInfo.hpp"

#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

namespace qd::zero::wq {

yxArray_tag* constructMemberObject(obel::OBXClass& enumClass, std::int32_t value, obel::OBXClient* client)
{
    yx::UniqueArray const scalar(yxCreateNumericScalar(yx::Int32, value));
    // `scalar` keeps ownership of this pointer, so it must outlive the call.
    yxArray_tag* inputs[1] = {scalar.get()};
    return omConstructObjectWithClient(enumClass.getDataType(), 1, inputs, client);
}

void destroyMemberObject(yxArray_tag* object) noexcept
{
    yxDestroyArray(object);
}

} // namespace qd::zero::wq
