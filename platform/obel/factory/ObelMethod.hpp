#pragma once
// The host factory's base of a method description: name, description,
// signature and flag word, answering the host's method queries from them.
//
// Shared with the library that describes its methods. Where a host class and
// a class the library carries make up one object (this method base, the
// property description of obel/factory/impl/PropertyImpl.hpp, the marshaler
// registrar of qd/zero/wq/MarshalerRegistrar.hpp) the class is defined wholly
// in a header under platform/, inline, and both sides include it: the
// library compiles it in as it compiles the framework's templates, and
// neither library links against the other.

#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "obel/factory/MethodAttributes.hpp"

#include <string>

namespace obel::factory {

class ObelMethod : public OBXMethodInfo {
public:
    // The host factory's constructor: keeps name, flags and description; the
    // signature is filled afterwards (obel/factory/impl/Invoker.hpp).
    ObelMethod(char const* name, MethodAttributes attributes, char const* description)
        : name(name == nullptr ? "" : name), description(description == nullptr ? "" : description),
          attributes(attributes)
    {
    }
    // The host factory's destructor: the signature goes with the method.
    ~ObelMethod() override { delete signature; }

    char const* getName() const override { return name.c_str(); }
    char const* getDescription() const override { return description.c_str(); }
    // The first of bits 7, 8 and 6 that is set decides.
    int getMemberAccess() const override
    {
        if (bit(7)) {
            return 1;
        }
        if (bit(8)) {
            return 2;
        }
        return bit(6) ? 5 : 0;
    }
    OBXMethodSignature* getMethodSignature() const override { return signature; }
    bool isStatic() const override { return bit(3); }
    bool isAbstract() const override { return bit(4); }
    bool isSealed() const override { return bit(2); }
    bool isVisible() const override { return !bit(1); }
    bool isDestructible() const override { return bit(5); }
    bool isLocked() const override { return !bit(0); }
    bool doesMethodOverrideAllSignatures() const override { return bit(9); }

    std::string name;
    std::string description;
    OBXMethodSignature* signature = nullptr;
    MethodAttributes attributes;

private:
    bool bit(int n) const noexcept { return (attributes.flags >> n & 1u) != 0; }
};

} // namespace obel::factory
