/*
 * Copies text out of a host array and registers the factory's text types. A char array is accepted
 * whatever its size, whereas a string array must have exactly one element, so an empty or
 * two-element string array raises the error.
 */
#include "obel/factory/ExtractString.hpp"

#include "matrix/HostError.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "yx/ArrayInterface.hpp"

namespace obel::factory {

std::u16string extractString(yxArray_tag const* array)
{
    if (yxGetClassID(array) == yx::Char || (yxGetClassID(array) == yx::String && yxGetNumberOfElements(array) == 1)) {
        return yxGetString_UTF16(array);
    }
    matrix::raiseHostError("TextExpected");
}

void detail::initStringDataTypes()
{
    for (char const* type : {"ObelFactoryString", "ObelFactoryString scalar"}) {
        OBXTypeRepository::addDataType(internal::makeInterned(type));
    }
}

} // namespace obel::factory
