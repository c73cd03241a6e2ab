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

#include <atomic>
#include <memory>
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
    // A host block, freed by the block's own delete if construction or registration throws.
    return qd::zero::wq::EmptyParentPackage::registerPackage(std::make_unique<wq::velPackage>());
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
    // A flag under a mutex rather than std::call_once: a failed first entry
    // must leave the flag for the next one, and an exception out of
    // call_once hangs the next caller where pthread_once is intercepted
    // (ThreadSanitizer) or not exception-aware.
    static std::mutex entry;
    static std::atomic<bool> registered{false};
    if (registered.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::mutex> const lock(entry);
    if (!registered.load(std::memory_order_relaxed)) {
        createVelPackage();
        registered.store(true, std::memory_order_release);
    }
}

extern "C" __attribute__((visibility("default"))) void QvTerminate_kor_datamodel() {}
