#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace qd::zero::testing {

namespace detail {

thread_local ThreadCounts* threadCounts __attribute__((tls_model("initial-exec"))) = nullptr;
std::atomic<int> armedPoints{0};

} // namespace detail

namespace {

struct PointState {
    std::string name;
    int lockedCalls = 0;  // calls not counted in a thread's block
    int retiredCalls = 0; // calls of threads that have ended
    int clearedAt = 0;    // the total when counts were last cleared
    int failAt = 0;       // the total at which a call throws; 0 when not armed
};

struct Points {
    std::mutex mutex;
    std::map<std::string, int, std::less<>> idByName;
    std::vector<PointState> states;
    std::vector<detail::ThreadCounts*> liveThreads;

    int idOf(std::string_view name)
    {
        auto found = idByName.find(name);
        if (found != idByName.end()) {
            return found->second;
        }
        int const id = static_cast<int>(states.size());
        states.push_back(PointState{std::string(name)});
        idByName.emplace(std::string(name), id);
        return id;
    }

    int total(int id) const
    {
        PointState const& state = states[static_cast<std::size_t>(id)];
        int sum = state.lockedCalls + state.retiredCalls;
        if (id < detail::countedPoints) {
            for (detail::ThreadCounts const* counts : liveThreads) {
                sum += counts->calls[id].load(std::memory_order_relaxed);
            }
        }
        return sum;
    }
};

Points& points()
{
    // Never destroyed: platform calls may still run during static destruction.
    static Points* instance = new Points();
    return *instance;
}

// Set once the thread's block was handed over: later calls (static
// destruction) are counted under the lock.
thread_local bool threadRetired = false;

// Hands a thread's counts over to the shared tally when the thread ends.
struct ThreadRetirement {
    detail::ThreadCounts* counts = nullptr;
    ~ThreadRetirement()
    {
        if (!counts) {
            return;
        }
        auto& all = points();
        std::lock_guard lock(all.mutex);
        for (std::size_t id = 0; id < all.states.size() && id < detail::countedPoints; ++id) {
            all.states[id].retiredCalls += counts->calls[id].load(std::memory_order_relaxed);
        }
        std::erase(all.liveThreads, counts);
        detail::threadCounts = nullptr;
        delete counts;
        counts = nullptr;
        threadRetired = true;
    }
};

void adoptThreadBlock()
{
    static thread_local ThreadRetirement retirement;
    auto* counts = new detail::ThreadCounts(); // value-initialised: every count starts at 0
    {
        auto& all = points();
        std::lock_guard lock(all.mutex);
        all.liveThreads.push_back(counts);
    }
    retirement.counts = counts;
    detail::threadCounts = counts;
}

} // namespace

namespace detail {

int registerPoint(std::string_view name)
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    return all.idOf(name);
}

void countSlowly(int id)
{
    if (!threadRetired && !threadCounts && id < countedPoints) {
        adoptThreadBlock();
        std::atomic<int>& calls = threadCounts->calls[id];
        calls.store(calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return;
    }
    auto& all = points();
    std::lock_guard lock(all.mutex);
    ++all.states[static_cast<std::size_t>(id)].lockedCalls;
}

void failIfArmed(int id)
{
    auto& all = points();
    std::unique_lock lock(all.mutex);
    PointState& state = all.states[static_cast<std::size_t>(id)];
    if (state.failAt != 0 && all.total(id) == state.failAt) {
        state.failAt = 0;
        armedPoints.fetch_sub(1, std::memory_order_relaxed);
        std::string const name = state.name;
        lock.unlock();
        throw InjectedFailure(name);
    }
}

} // namespace detail

InjectedFailure::InjectedFailure(std::string const& point)
    : std::runtime_error("injected failure at " + point)
{
}

void injectFailure(std::string_view point, int nth)
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    int const id = all.idOf(point);
    PointState& state = all.states[static_cast<std::size_t>(id)];
    if (state.failAt == 0) {
        detail::armedPoints.fetch_add(1, std::memory_order_relaxed);
    }
    state.failAt = all.total(id) + (nth < 1 ? 1 : nth);
}

void clearInjectedFailures()
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    for (std::size_t id = 0; id < all.states.size(); ++id) {
        all.states[id].failAt = 0;
        all.states[id].clearedAt = all.total(static_cast<int>(id));
    }
    detail::armedPoints.store(0, std::memory_order_relaxed);
}

int callCount(std::string_view point)
{
    auto& all = points();
    std::lock_guard lock(all.mutex);
    auto found = all.idByName.find(point);
    if (found == all.idByName.end()) {
        return 0;
    }
    return all.total(found->second) - all.states[static_cast<std::size_t>(found->second)].clearedAt;
}

void failurePoint(std::string_view point)
{
    // Counted like a call site of the same name, so that both forms add up.
    FailurePoint(point).hit();
}

} // namespace qd::zero::testing
