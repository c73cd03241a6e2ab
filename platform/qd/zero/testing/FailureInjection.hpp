#pragma once
// Test control over the stand-in runtime: arm a named call so that one of its
// next invocations throws, and every cleanup path of a caller can be driven.
// Each platform call that may fail names itself through `failurePoint`.

#include <stdexcept>
#include <string>
#include <string_view>

namespace qd::zero::testing {

// What an armed call throws; tests catch it to tell it apart from real failures.
class InjectedFailure : public std::runtime_error {
public:
    explicit InjectedFailure(std::string const& point);
};

// Make the call named `point` throw on its `nth` invocation from now on (1 = the next one).
void injectFailure(std::string_view point, int nth = 1);

// Disarm every point and forget all counts.
void clearInjectedFailures();

// How often the call named `point` ran since the last `clearInjectedFailures`.
int callCount(std::string_view point);

// Called by the platform at the start of every operation that may fail.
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
