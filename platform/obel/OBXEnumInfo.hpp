#pragma once
// The host's interface of an enumeration member description. Member
// descriptions use the ordinary allocator.

struct yxArray_tag;

namespace obel {

class OBXEnumInfo {
public:
    virtual ~OBXEnumInfo();
    virtual char const* getName() const = 0;
    virtual char const* getDescription() const { return nullptr; }
    virtual char const* getDetailedDescription() const { return nullptr; }
    // The member's host object, owned by the description.
    virtual yxArray_tag* getValueObject() = 0;
    virtual bool isDestructible() const { return true; }
    virtual bool isHidden() const { return false; }
};

} // namespace obel
