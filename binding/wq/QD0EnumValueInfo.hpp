#pragma once
// One member of an enumeration class: its literal's name and value, and the
// member's host object, made on first request and owned here.

#include "obel/OBXEnumInfo.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace obel {
class OBXClass;
class OBXClient;
} // namespace obel

namespace qd::zero::wq {

// A new object of the class holding `value`, built by the class's constructor
// from a temporary int32 scalar that is destroyed on every path.
yxArray_tag* constructMemberObject(obel::OBXClass& enumClass, std::int32_t value, obel::OBXClient* client);
void destroyMemberObject(yxArray_tag* object) noexcept;

template <class E>
class QD0EnumValueInfo final : public obel::OBXEnumInfo {
public:
    QD0EnumValueInfo(std::string name, obel::OBXClass* enumClass, obel::OBXClient* client, std::int32_t value)
        : name(std::move(name)), enumClass(enumClass), client(client), value(value)
    {
    }
    QD0EnumValueInfo(QD0EnumValueInfo const&) = delete;
    QD0EnumValueInfo& operator=(QD0EnumValueInfo const&) = delete;
    ~QD0EnumValueInfo() override { destroyMemberObject(valueObject); }

    char const* getName() const override { return name.c_str(); }
    // A failed construction keeps no object, so the next call tries again.
    yxArray_tag* getValueObject() override
    {
        if (valueObject == nullptr) {
            valueObject = constructMemberObject(*enumClass, value, client);
        }
        return valueObject;
    }

    std::string name;
    obel::OBXClass* enumClass;
    obel::OBXClient* client;
    yxArray_tag* valueObject = nullptr;
    std::int32_t value;
};

} // namespace qd::zero::wq
