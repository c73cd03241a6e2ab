#pragma once
// The host's interface of a property description, in the host's slot order.
// The host reads and writes a property through the operations it supplies
// itself (`getTypeName`, `getValue`, `setValue`, `releaseValue`); the value
// crosses as one machine word (`OBXValue`) whose form the type name decides:
// a double's bits for "double scalar", 0 or 1 for "logical scalar", otherwise
// a host array handed back through `releaseValue`.
// The attribute queries are the host's; only the bit each one reads is fixed,
// so they are named by it.

#include "obel/Enumeration.hpp"
#include "obel/OBXInterface.hpp"
#include "obel/OBXMethodInfo.hpp"

#include <cstdint>

struct yxArray_tag;

namespace obel {

class OBXClient;
using OBXValue = std::uint64_t;

class OBXPropInfo {
public:
    virtual ~OBXPropInfo();
    virtual char const* getName() const = 0;
    virtual char const* getDescription() const = 0;
    virtual char const* getDetailedDescription() const { return getDescription(); }
    virtual int zeroAnswerQuery() const { return 0; }
    virtual char const* getTypeName() const = 0;
    virtual int getGetAccess() const = 0;
    virtual OBXExtendedAccess getExtendedGetAccess() const { return {getGetAccess(), {}, {}}; }
    virtual int getSetAccess() const = 0;
    virtual OBXExtendedAccess getExtendedSetAccess() const { return {getSetAccess(), {}, {}}; }
    virtual bool isAttributeBit0Set() const = 0;
    virtual bool hasInternalDefault() const { return false; }
    virtual bool isAttributeBit1Set() const = 0;
    virtual bool isAttributeBit2Set() const = 0;
    virtual bool isAttributeBit3Set() const = 0;
    virtual bool isAttributeBit4Set() const = 0;
    virtual bool isAttributeBit5Set() const = 0;
    virtual bool isAttributeBit6Set() const = 0;
    virtual bool isWarnOnCopyError() const { return false; }
    virtual bool isAttributeBit7Set() const = 0;
    virtual bool isAttributeBit8Set() const = 0;
    virtual bool isAttributeBit9Set() const = 0;
    virtual bool isAttributeBit10Set() const = 0;
    virtual bool isAttributeBit11Clear() const = 0;
    virtual bool isNeverAmbiguous() const { return false; }
    virtual double getPartialMatchPriority() const { return 1.0; }
    virtual bool isAttributeBit12Set() const = 0;
    virtual bool isAttributeBit13Set() const = 0;
    virtual bool isAttributeBit14Set() const = 0;
    virtual bool isWeakReference() const { return false; }
    virtual OBXValue getValue(OBXInterface* self) = 0;
    virtual void setValue(OBXInterface* self, OBXValue value) = 0;
    virtual void releaseValue(OBXValue value) = 0;
    virtual bool isAttributeBit15Set() const = 0;
    virtual bool isDestructible() const { return true; }
    virtual Enumeration<OBXInterface*> getInterfaces(OBXClient* client, OBXInterface* self) = 0;
    virtual yxArray_tag* getQvArrays(OBXClient* client, OBXInterface* self) = 0;
};

} // namespace obel
