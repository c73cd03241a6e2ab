#pragma once
// Test-only control over the stand-in of the host's legacy error path
// (matrix::detail::do_legacy_yx_error): what it was called with, and whether
// it raises `matrix::HostError` (the default) or returns.
// Driven from one thread at a time.

#include <cstddef>
#include <string>

namespace matrix::testing {

// Makes every later call return (true) or raise the host error (false).
void setLegacyErrorReturns(bool returns);

// Calls since the last reset, and the UTF-16 text (ToUstringImpl) of the last one.
std::size_t legacyErrorCallCount();
std::u16string lastLegacyErrorText();

// Back to the default: raising, no calls recorded.
void resetLegacyErrorHook();

} // namespace matrix::testing
