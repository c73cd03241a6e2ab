/*
 * Splits a dotted package name into its own name and its parent's, and registers the package
 * inside that parent, creating absent ancestors on the way.
 */
#include "binding/module/EmptyParentPackage.hpp"

#include "obel/OBXPackage.hpp"

#include <memory>
#include <stdexcept>

namespace qd::zero::wq {

obel::InternedName toInternedName(std::string const& text)
{
    return obel::internal::makeInterned(text);
}

EmptyParentPackage::EmptyParentPackage(std::string const& qualifiedName)
{
    std::string::size_type const dot = qualifiedName.rfind('.');
    if (dot == std::string::npos) {
        name = qualifiedName;
    } else {
        // For ".a" the dot is at 0, so the name is "a" and the parent name is empty, which
        // registers it as top-level.
        name = qualifiedName.substr(dot + 1);
        parentName = qualifiedName.substr(0, dot);
    }
}

obel::OBXPackage* EmptyParentPackage::registerPackage(std::unique_ptr<EmptyParentPackage> package)
{
    if (package->parentName.empty()) {
        return obel::OBXPackage::addPackage(package.release());
    }
    obel::InternedName const parentKey = toInternedName(package->parentName);
    obel::OBXPackage* parent = obel::OBXPackage::getPackage(parentKey);
    if (parent == nullptr) {
        // Each call drops the last dotted part, so the recursion ends: with nothing registered,
        // "a.b.c" asks for "a.b", which first asks for "a".
        registerPackage(std::make_unique<EmptyParentPackage>(package->parentName));
        parent = obel::OBXPackage::getPackage(parentKey);
        // A parent name the host registers under another name (".a" is the
        // top-level package "a") leaves nothing to add this package to.
        if (parent == nullptr) {
            throw std::logic_error("the host has no package \"" + package->parentName + "\" after registering it");
        }
    }
    return parent->addSubPackage(package.release());
}

} // namespace qd::zero::wq
