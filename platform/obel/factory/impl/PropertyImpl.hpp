/*
 * Answers property queries out of a 32-bit attribute word and forwards value traffic to a getter
 * and a setter. The base holds the data and decodes the flags; the derived class adds ownership of
 * the two accessors and copes with either being absent. Reading or writing through a missing
 * accessor raises a host error, while the type name, release and enumeration queries fall back to
 * a neutral answer.
 */
#pragma once
// A property description: the base with its name, attribute word, getter and
// setter, answering the host's property queries from them, and the host
// factory's concrete `PropertyImpl`, which owns the getter and the setter and
// reaches them for the host. Shared with the library in the arrangement that
// obel/factory/ObelMethod.hpp describes: defined wholly here.

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/HostError.hpp"
#include "obel/OBXPropInfo.hpp"
#include "obel/factory/impl/Accessors.hpp"

#include <cstdint>
#include <string>

namespace obel::factory::impl {

class PropertyImplBase : public OBXPropInfo {
public:
    // The accessors are not parameters: both start null and are assigned to the public fields
    // afterwards.
    PropertyImplBase(std::string name, std::uint32_t attributes, char const* description)
        : name(std::move(name)), description(description == nullptr ? "" : description), attributes(attributes)
    {
    }

    char const* getName() const override { return name.c_str(); }
    char const* getDescription() const override { return description.c_str(); }
    // Read access sits in bits 20 to 22 and write access in bits 23 to 25, so the two can differ.
    int getGetAccess() const override { return access(21, 22, 20); }
    int getSetAccess() const override { return access(24, 25, 23); }
    bool isAttributeBit0Set() const override { return bit(0); }
    bool isAttributeBit1Set() const override { return bit(1); }
    bool isAttributeBit2Set() const override { return bit(2); }
    bool isAttributeBit3Set() const override { return bit(3); }
    bool isAttributeBit4Set() const override { return bit(4); }
    bool isAttributeBit5Set() const override { return bit(5); }
    bool isAttributeBit6Set() const override { return bit(6); }
    bool isAttributeBit7Set() const override { return bit(7); }
    bool isAttributeBit8Set() const override { return bit(8); }
    bool isAttributeBit9Set() const override { return bit(9); }
    bool isAttributeBit10Set() const override { return bit(10); }
    // The one inverted flag: an attribute word of 0 answers true here and false for the other flag
    // queries.
    bool isAttributeBit11Clear() const override { return !bit(11); }
    bool isAttributeBit12Set() const override { return bit(12); }
    bool isAttributeBit13Set() const override { return bit(13); }
    bool isAttributeBit14Set() const override { return bit(14); }
    bool isAttributeBit15Set() const override { return bit(15); }

    std::string name;
    std::string description;
    std::uint32_t attributes;
    // The base does not delete the accessors; the derived class does.
    Getter* getter = nullptr;
    // Null for a read-only property.
    Setter* setter = nullptr;

private:
    bool bit(int n) const noexcept { return (attributes >> n & 1u) != 0; }
    // The first set bit wins in the order one, two, five, and none gives 0. For read access,
    // 0x00600000 has bits 21 and 22 set and yields 1, while 0x00100000 has just bit 20 and yields
    // 5.
    int access(int one, int two, int five) const noexcept
    {
        if (bit(one)) {
            return 1;
        }
        if (bit(two)) {
            return 2;
        }
        return bit(five) ? 5 : 0;
    }
};

class PropertyImpl final : public PropertyImplBase {
public:
    using PropertyImplBase::PropertyImplBase;
    // Both accessors must be heap objects that nothing else deletes; deleting a null one does
    // nothing.
    ~PropertyImpl() override
    {
        delete getter;
        delete setter;
    }

    // The getter's type name takes precedence, so a write-only property reports its setter's type
    // and one without accessors an empty name.
    char const* getTypeName() const override
    {
        if (getter != nullptr) {
            return getter->getTypeName();
        }
        return setter != nullptr ? setter->getTypeName() : "";
    }
    OBXValue getValue(OBXInterface* self) override
    {
        if (getter == nullptr) {
            matrix::raiseHostError("PropertyNotReadable", {kq::i18n::utf8_to_ustring(name)});
        }
        return getter->get(self);
    }
    void setValue(OBXInterface* self, OBXValue value) override
    {
        if (setter == nullptr) {
            matrix::raiseHostError("PropertyReadOnly", {kq::i18n::utf8_to_ustring(name)});
        }
        setter->set(self, value);
    }
    // The getter that made the word also disposes of it. Without a getter there is nothing to
    // dispose of, since getValue raises before returning a word.
    void releaseValue(OBXValue value) override
    {
        if (getter != nullptr) {
            getter->releaseValue(nullptr, value);
        }
    }
    Enumeration<OBXInterface*> getInterfaces(OBXClient*, OBXInterface* self) override
    {
        return getter == nullptr ? Enumeration<OBXInterface*>() : getter->getReferencedInterfaces(self);
    }
    yxArray_tag* getQvArrays(OBXClient*, OBXInterface*) override
    {
        return getter == nullptr ? nullptr : getter->getArrays();
    }
};

} // namespace obel::factory::impl
