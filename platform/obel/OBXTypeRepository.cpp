/*
 * Looks up, replaces and detaches conversions and records data type names, all in the single host
 * state, where conversions are keyed by the pair of source and target text. Order matters in the
 * key: a conversion from A to B is not found when asking for B to A.
 */
#include "obel/OBXTypeRepository.hpp"

#include "obel/HostState.hpp"

#include <memory>

namespace obel {

OBXTypeConversion::~OBXTypeConversion() = default;

OBXTypeConversion* OBXTypeRepository::getConversion(InternedName source, InternedName target)
{
    auto& conversions = detail::hostState().conversions;
    auto const found = conversions.find({source.str(), target.str()});
    return found == conversions.end() ? nullptr : found->second;
}

void OBXTypeRepository::addConversion(InternedName source, InternedName target, OBXTypeConversion* offered)
{
    // Ownership is taken before the map is touched, so a failed insertion destroys the offered
    // conversion.
    std::unique_ptr<OBXTypeConversion> conversion(offered);
    OBXTypeConversion*& slot = detail::hostState().conversions[{source.str(), target.str()}];
    // Destroys the previous conversion at return, after the slot holds the new one; for a new pair
    // it is null.
    std::unique_ptr<OBXTypeConversion> const replaced(slot);
    slot = conversion.release();
}

OBXTypeConversion* OBXTypeRepository::removeConversion(InternedName source, InternedName target)
{
    auto& conversions = detail::hostState().conversions;
    auto const found = conversions.find({source.str(), target.str()});
    if (found == conversions.end()) {
        return nullptr;
    }
    OBXTypeConversion* const detached = found->second;
    conversions.erase(found);
    return detached;
}

void OBXTypeRepository::addDataType(InternedName name)
{
    detail::hostState().dataTypes.insert(name);
}

bool OBXTypeRepository::isDataType(InternedName name)
{
    auto const& types = detail::hostState().dataTypes;
    return types.count(name) != 0;
}

} // namespace obel
