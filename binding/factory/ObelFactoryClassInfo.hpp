#pragma once
// The common base of the binding's class and enumeration descriptions. The
// host knows a described class by its short and its qualified name; every
// class described here is a factory class. The names are handed out as C
// strings that live as long as the description.

#include "obel/OBXClassInfo.hpp"

#include <string>
#include <utility>

namespace obel::factory {

class ObelFactoryClassInfo : public OBXClassInfo {
public:
    ObelFactoryClassInfo(std::string name, std::string qualifiedName)
        : name(std::move(name)), qualifiedName(std::move(qualifiedName))
    {
    }

    char const* getName() const override { return name.c_str(); }
    char const* getQualifiedName() const override { return qualifiedName.c_str(); }
    // Follows a subclass that names itself differently.
    char const* getAlternateName() const override { return getQualifiedName(); }
    bool isFactoryClass() const override { return true; }

protected:
    // "Actor", "SimulationMode".
    std::string name;
    // "vel.Actor", "vel.SimulationMode".
    std::string qualifiedName;
};

} // namespace obel::factory
