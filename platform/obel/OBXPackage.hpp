#pragma once
// The host's packages. A package description is registered top level
// (`addPackage`) or inside another package (`addSubPackage`); the host owns
// it from then on and calls its `initializePackage` with the host package.
// Registering a second description under a taken name hands it the package
// already there: the host keeps both descriptions and initialises the
// newcomer, so its classes are registered again.

#include "obel/InternedName.hpp"

#include <string>
#include <vector>

namespace obel {

class OBXClass;
class OBXClassInfo;
class OBXPackageInfo;

class OBXPackage {
public:
    static OBXPackage* addPackage(OBXPackageInfo* info);
    // The package of that qualified name, or null.
    static OBXPackage* getPackage(InternedName qualifiedName);

    OBXPackage(InternedName qualifiedName, OBXPackage* parent);
    OBXPackage(OBXPackage const&) = delete;
    OBXPackage& operator=(OBXPackage const&) = delete;
    ~OBXPackage();

    OBXPackage* addSubPackage(OBXPackageInfo* info);
    // Takes ownership. A class of a taken name gets the new description
    // (obel/OBXClass.hpp `replaceInfo`); a name that is a subpackage is refused.
    OBXClass* addClass(OBXClassInfo* info, int flags);

    InternedName qualifiedName() const noexcept { return m_qualifiedName; }
    OBXPackage* parent() const noexcept { return m_parent; }
    std::vector<OBXPackageInfo*> const& infos() const noexcept { return m_infos; }
    std::vector<InternedName> const& classNames() const noexcept { return m_classNames; }

private:
    friend struct PackageRegistration;
    static OBXPackage* registerInfo(OBXPackageInfo* info, OBXPackage* parent);

    InternedName m_qualifiedName;
    OBXPackage* m_parent;
    std::vector<OBXPackageInfo*> m_infos;
    std::vector<InternedName> m_classNames;
};

} // namespace obel
