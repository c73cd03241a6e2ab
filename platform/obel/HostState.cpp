#include "obel/HostState.hpp"

#include "obel/OBXClass.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/testing/HostReset.hpp"

#include <vector>

namespace obel::detail {

HostState& hostState()
{
    static HostState* state = [] {
        auto* created = new HostState;
        registerBuiltinClasses(*created);
        return created;
    }();
    return *state;
}

void forgetPackagesAndClasses()
{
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
    classes.clear();
    state.packages.clear();
}

} // namespace obel::detail

void obel::testing::forgetPackagesAndClasses()
{
    detail::forgetPackagesAndClasses();
}
