#pragma once
// The reader and the writer a property description calls. A value crosses
// as one machine word whose form the type name decides (obel/OBXPropInfo.hpp).

#include "obel/Enumeration.hpp"
#include "obel/OBXInterface.hpp"

#include <cstdint>

struct yxArray_tag;

namespace obel::factory::impl {

using OBXValue = std::uint64_t;

class Getter {
public:
    virtual OBXValue get(OBXInterface* self) = 0;
    virtual char const* getTypeName() const = 0;
    virtual ~Getter() = default;
    // Disposes of a value `get` returned.
    virtual void releaseValue(void* hostArgument, OBXValue value) = 0;
    virtual Enumeration<OBXInterface*> getReferencedInterfaces(OBXInterface* self) = 0;
    virtual yxArray_tag* getArrays() = 0;
};

class Setter {
public:
    virtual void set(OBXInterface* self, OBXValue value) = 0;
    virtual char const* getTypeName() const = 0;
    virtual ~Setter() = default;
};

} // namespace obel::factory::impl
