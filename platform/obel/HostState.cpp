/*
 * Creates the host's tables on first use and adds or removes classes in them. A class without a
 * package counts as permanent, and that is how forgetPackagesAndClasses tells what to keep.
 */
#include "obel/HostState.hpp"
#include "obel/HostThread.hpp"

#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/testing/HostReset.hpp"

#include <vector>

namespace obel::detail {

HostState& hostState()
{
    detail::HostEntry const inHost;
    static HostState* state = [] {
        auto* created = new HostState;
        // The new state is passed in directly, because calling hostState() from here would
        // re-enter the initialisation still in progress.
        registerBuiltinClasses(*created);
        return created;
    }();
    return *state;
}

bool addPermanentClass(OBXClassInfo* info)
{
    // Ownership is taken first, so a name already present destroys the description on return.
    std::unique_ptr<OBXClassInfo> owned(info);
    detail::HostEntry const inHost;
    InternedName const name = internal::makeInterned(info->getQualifiedName());
    auto& classes = hostState().classes;
    if (classes.count(name) != 0) {
        return false;
    }
    classes.emplace(name, std::make_unique<OBXClass>(name, owned.release(), nullptr));
    return true;
}

void forgetPackagesAndClasses()
{
    detail::HostEntry const inHost;
    HostState& state = hostState();
    std::vector<std::unique_ptr<OBXClass>> classes;
    for (auto it = state.classes.begin(); it != state.classes.end();) {
        if (it->second->getPackage() != nullptr) {
            classes.push_back(std::move(it->second));
            it = state.classes.erase(it);
        } else {
            ++it;
        }
    }
    // The classes have left the table before they are destroyed, and they go before the packages
    // they point to.
    classes.clear();
    state.packages.clear();
}

} // namespace obel::detail

void obel::testing::forgetPackagesAndClasses()
{
    detail::forgetPackagesAndClasses();
}
