#pragma once
// The base of a library's metamodel package: creates the package's meta
// elements in the registry's model and registers its root package.

#include "qd/zero/ValueFlags.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qd::zero::meta {

class AbstractMetaPackage {
protected:
    AbstractMetaPackage() = default;
    ~AbstractMetaPackage() = default;

    // Each creates one meta element in the registry's model, which must be
    // thawed. Identifier texts are the canonical 8-4-4-4-12 form; anything
    // else is refused with std::invalid_argument.
    Package createPackage(std::u16string const& name, std::u16string const& uri);
    Class createClass(std::u16string const& name, std::u16string const& qualifiedName, bool isAbstract,
                      std::string_view id);
    Property createProperty(std::u16string const& name, ValueFlags shape, bool containment, std::string_view id);
    Enum createEnum(std::u16string const& name, std::string_view id);
    EnumLiteral createEnumLiteral(std::u16string const& name, std::int32_t value, std::string_view id);

    void setPropertyIndex(Property const& property, std::size_t index);

    void registerRootPackage(Package const& package);
    void unregisterRootPackage(std::u16string const& uri);
};

} // namespace qd::zero::meta
