#include "qd/zero/testing/FailureInjection.hpp"

#include <map>
#include <mutex>

namespace qd::zero::testing {

namespace {

struct PointState {
    int calls = 0;
    int failAt = 0; // the call number that throws; 0 when not armed
};

struct Points {
    std::mutex mutex;
    std::map<std::string, PointState, std::less<>> byName;
};

Points& points()
{
    // Never destroyed: platform calls may still run during static destruction.
    static Points* instance = new Points();
    return *instance;
}

} // namespace

InjectedFailure::InjectedFailure(std::string const& point)
    : std::runtime_error("injected failure at " + point)
{
}

void injectFailure(std::string_view point, int nth)
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    auto& state = all.byName[std::string(point)];
    state.failAt = state.calls + (nth < 1 ? 1 : nth);
}

void clearInjectedFailures()
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    all.byName.clear();
}

int callCount(std::string_view point)
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    auto it = all.byName.find(point);
    return it == all.byName.end() ? 0 : it->second.calls;
}

void failurePoint(std::string_view point)
{
    auto& all = points();
    std::unique_lock lock(all.mutex);
    auto& state = all.byName[std::string(point)];
    ++state.calls;
    if (state.failAt != 0 && state.calls == state.failAt) {
        state.failAt = 0;
        lock.unlock();
        throw InjectedFailure(std::string(point));
    }
}

} // namespace qd::zero::testing
