#pragma once
// The host's interface of a class description, in the host's slot order,
// with the answers every description shares unless it gives its own. The
// host owns a description once it is added to a package and destroys it
// through its deleting destructor, which releases the block with `utFree`.
// The operations the host keeps for itself answer as a class without any
// such extras would.

#include "obel/Enumeration.hpp"
#include "obel/HostAllocated.hpp"
#include "obel/InternedName.hpp"
#include "obel/OBXInterface.hpp"

#include <cstdint>

namespace obel {

class OBXClass;
class OBXClient;
class OBXLoadInfo;
using OBXValue = std::uint64_t;
using OBXDataTypePtr = InternedName const*;

class OBXClassInfo : public HostAllocated {
public:
    virtual ~OBXClassInfo();
    virtual char const* getName() const = 0;
    virtual char const* getQualifiedName() const = 0;
    virtual char const* getAlternateName() const = 0;
    virtual int getAccess() const { return 0; }
    virtual void defineClass(OBXClass* hostClass, OBXClient* client) = 0;
    virtual void* getClassHook() = 0;
    virtual void releaseInstance(void* instance) = 0;
    virtual void updateInstance(void* /*instance*/) {}
    virtual bool isFactoryClass() const { return false; }
    virtual bool isHidden() const { return false; }
    virtual bool isCompatibleInexactProperties() const { return false; }
    virtual bool isFullNameDisplayed() const { return false; }
    virtual bool isPropertyNameReservedByThisClass(char const* /*name*/) const { return false; }
    virtual bool canOtherClassContainThisClass(InternedName /*other*/) const { return true; }
    virtual bool canThisClassContainOtherClass(InternedName /*other*/) const { return true; }
    virtual bool isHandleClass() const = 0;
    virtual bool isHandleCompatible() const { return false; }
    virtual bool isEnumeration() const { return false; }
    virtual int getConnectAccess() const { return 0; }
    virtual int getConnectivity() const { return 0; }
    virtual bool areChildrenSaved() const { return true; }
    virtual bool isAbstract() const { return false; }
    virtual bool useClassDefaultsOnLoad() const { return false; }
    virtual bool isSealed() const { return false; }
    virtual bool isPropertyTruncationAllowed() const { return false; }
    virtual bool isConstructedOnLoad() const { return true; }
    virtual bool arePropertiesCaseInsensitive() const { return false; }
    virtual bool isInstanceLeaf() const { return (getConnectivity() & ~2) == 0; }
    virtual bool isDestructible() const { return true; }
    virtual bool isLocked() const { return true; }
    virtual bool attemptToLoadProperty(char const* /*name*/) { return false; }
    virtual bool attemptToLoadMethod(char const* /*name*/) { return false; }
    virtual bool attemptToLoadEvent(char const* /*name*/) { return false; }
    virtual void instanceLoaded(OBXInterfacePtr /*instance*/, OBXLoadInfo* /*info*/) {}
    virtual bool customSave(OBXInterfacePtr /*instance*/, OBXValue /*value*/, OBXDataTypePtr /*type*/) { return false; }
    virtual bool customLoad(OBXInterfacePtr /*instance*/, OBXValue /*value*/, OBXDataTypePtr /*type*/) { return false; }
    virtual void* getModule() const { return nullptr; }
    virtual bool areClassFunctionsAllowed() const { return false; }
    virtual bool areExtensionMethodsAllowed() const { return false; }
    virtual bool usesRootRecords() const { return false; }
    virtual bool doEventsHaveSeparateNamespace() const { return false; }
    virtual bool doesInexactPropertyNameIssueWarning() const { return false; }
    virtual bool usesCustomChildrenList() const { return false; }
    virtual int getArrayNature() const { return 0; }
    virtual Enumeration<OBXInterface*> getChildrenOfInstance(OBXInterface* /*instance*/) { return {}; }
    virtual void classIsAbstract() {}
    virtual bool allowInstanceUpdates() const { return false; }
    virtual bool isIDConsistent() const { return false; }
};

} // namespace obel
