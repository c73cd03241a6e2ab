#include "binding/elements/ElementConversions.hpp"

namespace vel::wq {

void* nativeOfFirstObject(yxArray_tag const* input, obel::InternedName className)
{
    // Any array has a first "element"; only an object array's is a host object.
    if (input == nullptr || yxGetClassID(input) != yx::Object || yxGetNumberOfElements(input) == 0) {
        return nullptr;
    }
    obel::OBXInterface const* object = omGetArrayElement(input, 0);
    return object == nullptr ? nullptr : object->getNativeObject(className);
}

} // namespace vel::wq
