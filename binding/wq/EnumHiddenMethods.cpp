/*
 * Writes a result into the first output slot and then settles the output count; a null slot array
 * and a null count pointer are each tolerated on their own.
 */
#include "binding/wq/EnumHiddenMethods.hpp"

#include "yx/ArrayInterface.hpp"

namespace qd::zero::wq {
namespace {

void countOneOutput(int* outputCount) noexcept
{
    if (outputCount != nullptr && *outputCount == 0) {
        *outputCount = 1;
    }
}

} // namespace

void putInt32Result(int* outputCount, yxArray_tag** outputs, std::int32_t result) noexcept
{
    if (outputs != nullptr) {
        // The pointer carries the number itself: a result of 3 is stored as the address value 3,
        // which must not be dereferenced.
        outputs[0] = reinterpret_cast<yxArray_tag*>(static_cast<std::intptr_t>(result));
    }
    countOneOutput(outputCount);
}

void putTextResult(int* outputCount, yxArray_tag** outputs, std::u16string const& text)
{
    if (outputs != nullptr) {
        outputs[0] = yxCreateString_UTF16(text.data(), text.size());
    }
    countOneOutput(outputCount);
}

} // namespace qd::zero::wq
