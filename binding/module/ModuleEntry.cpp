// The library as a host module: while it loads it builds the metamodel and
// hands the enumerations' value marshalers to the framework (taking them back
// when it unloads); its module entry registers the scripting package "vel",
// whose initialisation registers the package's class descriptions.
//
// This unit holds the library's only static initialiser that touches the
// metamodel.

#include "binding/module/EmptyParentPackage.hpp"
#include "binding/module/PackageRegistrations.hpp"
#include "om/ObjectManager.hpp"

#include <mutex>

namespace wq {

// The scripting package "vel".
class velPackage final : public qd::zero::wq::EmptyParentPackage {
public:
    velPackage() : EmptyParentPackage("vel") {}

    void initializePackage(obel::OBXPackage* package) override { vel::wq::registerPackageDescriptions(package); }
};

} // namespace wq

namespace {

obel::OBXPackage* createVelPackage()
{
    // A host block, freed by the block's own delete if construction throws.
    std::unique_ptr<wq::velPackage> package(new wq::velPackage());
    return package.release()->registerPackage();
}

class EnumMarshalerRegistrar {
public:
    EnumMarshalerRegistrar() { vel::wq::registerEnumerationMarshalers(); }
    ~EnumMarshalerRegistrar() { vel::wq::unregisterEnumerationMarshalers(); }
    EnumMarshalerRegistrar(EnumMarshalerRegistrar const&) = delete;
    EnumMarshalerRegistrar& operator=(EnumMarshalerRegistrar const&) = delete;
};

EnumMarshalerRegistrar const enumMarshalerRegistrar;

} // namespace

extern "C" __attribute__((visibility("default"))) void QvInitialize_kor_datamodel()
{
    // In its USM mode the class system wants the package on every entry;
    // otherwise once per process, the first entry that succeeds.
    if (omGetObelUsingUSM()) {
        createVelPackage();
        return;
    }
    static std::once_flag once;
    std::call_once(once, [] { createVelPackage(); });
}

extern "C" __attribute__((visibility("default"))) void QvTerminate_kor_datamodel() {}
