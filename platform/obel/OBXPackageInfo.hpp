#pragma once
// The host's interface of a package description. The host owns a description
// once it is registered, calls `initializePackage` with the host package right
// after registration, and destroys it through its deleting destructor, which
// releases the block with `utFree`.

#include "obel/HostAllocated.hpp"
#include "obel/InternedName.hpp"

namespace obel {

class OBXPackage;

class OBXPackageInfo : public HostAllocated {
public:
    virtual ~OBXPackageInfo();
    virtual char const* getName() const = 0;
    virtual char const* getDescription() const = 0;
    virtual char const* getDetailedDescription() const = 0;
    // The host's own: nothing more can be loaded on demand.
    virtual bool attemptToLoadSubPackage(char const* name);
    // The host's own: refuses a name already defined in the package with its message.
    [[noreturn]] virtual void throwErrorForDefinitionOfExistingName(char const* name);
    virtual bool attemptToLoadClass(char const* name);
    virtual bool attemptToLoadFunction(char const* name);
    virtual bool attemptToLoadType(char const* name);
    virtual void* getMethodSelector() = 0;
    virtual void initializePackage(OBXPackage* package) = 0;
    virtual bool isDestructible() const = 0;
    virtual bool isLocked() const = 0;
    virtual char const* getH1Line() const = 0;
    virtual char const* getHelpText() const = 0;
};

} // namespace obel
