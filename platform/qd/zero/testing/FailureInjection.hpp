#pragma once
// Test control over the stand-in runtime: arm a named call so that one of its
// next invocations throws, and every cleanup path of a caller can be driven.
// Each platform call that may fail names itself through a `FailurePoint` (or,
// for names made at run time, `failurePoint`).
//
// A call that no test has armed must cost next to nothing and touch nothing
// shared between threads: each thread counts the calls in a block of its own,
// and the named, locked side is reached only while some point is armed.

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qd::zero::testing {

// What an armed call throws; tests catch it to tell it apart from real failures.
class InjectedFailure : public std::runtime_error {
public:
    explicit InjectedFailure(std::string const& point);
};

namespace detail {

// How many per-thread counters a thread's block holds; points numbered beyond
// it are counted under the lock instead.
inline constexpr int countedPoints = 256;

struct ThreadCounts {
    std::atomic<int> calls[countedPoints];
};

// The calling thread's block; null until its first call. Initial-exec: read
// on every counted call, so without the look-up a shared library's thread
// locals otherwise take (one pointer fits the room kept for late-loaded ones).
extern thread_local ThreadCounts* threadCounts __attribute__((tls_model("initial-exec")));
// Above zero while some point is armed.
extern std::atomic<int> armedPoints;

int registerPoint(std::string_view name);
void countSlowly(int id);
void failIfArmed(int id);

} // namespace detail

// One named call site. Declared as a function-local static, so that its name
// is looked up once.
class FailurePoint {
public:
    explicit FailurePoint(std::string_view name) : m_id(detail::registerPoint(name)) {}
    FailurePoint(FailurePoint const&) = delete;
    FailurePoint& operator=(FailurePoint const&) = delete;

    // Counts the call, and throws InjectedFailure when it is the armed one.
    void hit() const
    {
        detail::ThreadCounts* const counts = detail::threadCounts;
        if (counts && m_id < detail::countedPoints) {
            // Only this thread writes its block; readers sum it under the lock.
            std::atomic<int>& calls = counts->calls[m_id];
            calls.store(calls.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        } else {
            detail::countSlowly(m_id);
        }
        if (detail::armedPoints.load(std::memory_order_relaxed) != 0) {
            detail::failIfArmed(m_id);
        }
    }

private:
    int m_id;
};

// Make the call named `point` throw on its `nth` invocation from now on (1 = the next one).
void injectFailure(std::string_view point, int nth = 1);

// Disarm every point and forget all counts.
void clearInjectedFailures();

// How often the call named `point` ran since the last `clearInjectedFailures`,
// on all threads.
int callCount(std::string_view point);

// The call named `point`, for names known only at run time; looks the name up each time.
void failurePoint(std::string_view point);

// Arms a point for the life of a test scope and disarms everything afterwards.
class ScopedFailure {
public:
    explicit ScopedFailure(std::string_view point, int nth = 1) { injectFailure(point, nth); }
    ScopedFailure(ScopedFailure const&) = delete;
    ScopedFailure& operator=(ScopedFailure const&) = delete;
    ~ScopedFailure() { clearInjectedFailures(); }
};

} // namespace qd::zero::testing
