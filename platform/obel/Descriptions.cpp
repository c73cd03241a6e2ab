// The out-of-line destructors of the host's description interfaces.
#include "obel/OBXEnumInfo.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "obel/OBXPropInfo.hpp"

namespace obel {

OBXMethodInfo::~OBXMethodInfo() = default;
OBXEnumInfo::~OBXEnumInfo() = default;
OBXPropInfo::~OBXPropInfo() = default;

OBXMethodSignature* OBXMethodSignature::createMethodSignature()
{
    return new OBXMethodSignature;
}

} // namespace obel
