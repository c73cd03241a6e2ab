/*
 * Swaps the host's conversion from "any" into a type, so that registering an enumeration again
 * leaves one conversion per target name.
 */
#include "binding/enumerations/EnumerationWrapper.hpp"

namespace vel::wq {

void replaceConversionFromAny(std::string const& target, std::unique_ptr<obel::OBXTypeConversion> conversion)
{
    obel::InternedName const any = obel::internal::makeInterned("any");
    obel::InternedName const targetName = obel::internal::makeInterned(target);
    if (obel::OBXTypeConversion* existing = obel::OBXTypeRepository::getConversion(any, targetName)) {
        // Taken out of the repository before it is deleted, so no lookup can find a dead
        // conversion.
        obel::OBXTypeRepository::removeConversion(any, targetName);
        delete existing;
    }
    obel::OBXTypeRepository::addConversion(any, targetName, conversion.release());
}

} // namespace vel::wq
