#include "binding/wq/QD0EnumValueInfo.hpp"

#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"

#include <memory>

namespace qd::zero::wq {
namespace {

struct DestroyArray {
    void operator()(yxArray_tag* array) const { yxDestroyArray(array); }
};

} // namespace

yxArray_tag* constructMemberObject(obel::OBXClass& enumClass, std::int32_t value, obel::OBXClient* client)
{
    std::unique_ptr<yxArray_tag, DestroyArray> const scalar(yxCreateNumericScalar(yx::Int32, value));
    yxArray_tag* inputs[1] = {scalar.get()};
    return omConstructObjectWithClient(enumClass.getDataType(), 1, inputs, client);
}

void destroyMemberObject(yxArray_tag* object) noexcept
{
    yxDestroyArray(object);
}

} // namespace qd::zero::wq
