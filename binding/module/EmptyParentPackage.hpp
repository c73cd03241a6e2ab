#pragma once
// The package base of the framework's scripting layer: a package known by
// its dotted name ("a.b.c" is package "c" inside "a.b"), registered with the
// host inside its parent, which is created and registered first (outermost
// first) when the host does not know it yet. A created parent has no classes
// of its own. Package objects live in host blocks; once registered the host
// owns them.

#include "obel/InternedName.hpp"
#include "obel/OBXPackageInfo.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"

#include <memory>
#include <string>

namespace obel {
class OBXPackage;
}

namespace qd::zero::wq {

// The host's interned name of the text.
obel::InternedName toInternedName(std::string const& text);

class EmptyParentPackage : public obel::OBXPackageInfo {
public:
    // The framework's registry of value marshalers.
    using Registrar = MarshalerRegistrar;

    explicit EmptyParentPackage(std::string const& qualifiedName);

    char const* getName() const override { return name.c_str(); }
    char const* getDescription() const override { return nullptr; }
    char const* getDetailedDescription() const override { return nullptr; }
    void* getMethodSelector() override { return nullptr; }
    void initializePackage(obel::OBXPackage* /*package*/) override {}
    bool isDestructible() const override { return true; }
    bool isLocked() const override { return true; }
    char const* getH1Line() const override { return nullptr; }
    char const* getHelpText() const override { return nullptr; }

    // Registers the package with the host, inside its parent. The package is
    // handed to the host by the call that adds it, the last step: when a step
    // before fails, it is destroyed here with the exception.
    static obel::OBXPackage* registerPackage(std::unique_ptr<EmptyParentPackage> package);

    std::string const& parentPackageName() const noexcept { return parentName; }

protected:
    // The last dot-separated part of the qualified name.
    std::string name;
    // Everything before the last dot; empty for a top-level package.
    std::string parentName;
};

} // namespace qd::zero::wq
