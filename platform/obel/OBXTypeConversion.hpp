#pragma once
// A conversion the host applies between two named types, for example from
// "any" into an enumeration class when a script writes a property of it.
// Conversions are owned by the type repository (obel/OBXTypeRepository.hpp).

struct yxArray_tag;

namespace obel {

class OBXTypeConversion {
public:
    OBXTypeConversion() = default;
    OBXTypeConversion(OBXTypeConversion const&) = delete;
    OBXTypeConversion& operator=(OBXTypeConversion const&) = delete;
    virtual ~OBXTypeConversion();
    // A new array owned by the caller.
    virtual yxArray_tag* convert(yxArray_tag const* input) = 0;
};

} // namespace obel
