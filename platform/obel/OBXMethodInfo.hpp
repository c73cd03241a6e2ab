#pragma once
// The host's interface of a method description, with the interface defaults
// that are compiled into every library describing methods. Method
// descriptions live in the host's zeroed allocation (obel/HostAllocated.hpp).
//
// `invoke` receives a leading host argument (the object for a built-in call),
// the output count (in: how many outputs the caller asked for), the output
// slots, the input count and the inputs. A slot holds a host array, or for an
// output typed as a built-in scalar ("int32 scalar") the raw value itself.

#include "obel/HostAllocated.hpp"

#include <set>
#include <string>

struct yxArray_tag;

namespace obel {

class OBXMethodSignature;

// A member access answer with the host's two (here always empty) name sets.
struct OBXExtendedAccess {
    int access = 0;
    std::set<std::string> allowed;
    std::set<std::string> denied;
};

class OBXMethodInfo : public HostAllocated {
public:
    virtual ~OBXMethodInfo();
    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    virtual bool isLookupScope() const { return true; }
    virtual char const* getDetailedDescription() const { return nullptr; }
    virtual int getMemberAccess() const { return 0; }
    virtual OBXExtendedAccess getExtendedAccess() const { return {getMemberAccess(), {}, {}}; }
    virtual OBXMethodSignature* getMethodSignature() const = 0;
    virtual void invoke(void* hostArgument, int* outputCount, yxArray_tag** outputs, int inputCount,
                        yxArray_tag** inputs) = 0;
    virtual bool isFirstArgDispatch() const { return true; }
    virtual bool isStatic() const { return false; }
    virtual bool isAbstract() const { return false; }
    virtual bool isSealed() const { return false; }
    virtual bool isVisible() const { return true; }
    virtual bool isDestructible() const { return true; }
    virtual bool isLocked() const { return true; }
    virtual bool isExplicit() const { return false; }
    virtual bool doesMethodOverrideAllSignatures() const { return false; }
};

} // namespace obel
