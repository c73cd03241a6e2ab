#pragma once
// Everything the host class system holds: its classes, packages, type
// conversions and data types. Never destroyed, so that nothing the host
// owns is torn down while libraries are unloading.

#include "obel/InternedName.hpp"

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace obel {

class OBXClass;
class OBXClassInfo;
class OBXPackage;
class OBXTypeConversion;

namespace detail {

struct HostState {
    std::unordered_map<InternedName, std::unique_ptr<OBXClass>> classes;
    std::unordered_map<InternedName, std::unique_ptr<OBXPackage>> packages;
    std::map<std::pair<std::string, std::string>, OBXTypeConversion*> conversions;
    std::unordered_set<InternedName> dataTypes;
};

// The host's state, with the built-in classes registered on first use.
HostState& hostState();

// Destroys every package and every class but the built-in ones, with their
// descriptions (see obel/testing/HostReset.hpp).
void forgetPackagesAndClasses();

// Registers the built-in classes; called once by `hostState`.
void registerBuiltinClasses(HostState& state);

// Registers a class of the stand-in platform itself under its description's
// qualified name, in no package: like the built-ins it stays when the host
// forgets what libraries registered. A name already taken is left alone and
// the description destroyed; answers whether it was added.
bool addPermanentClass(OBXClassInfo* info);

} // namespace detail
} // namespace obel
