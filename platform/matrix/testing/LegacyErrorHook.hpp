#pragma once
// Test-only control over the stand-in of the host's legacy error path
// (matrix::detail::do_legacy_yx_error): what it was called with, and whether
// it returns (the default) or leaves by throwing `LegacyErrorRaised`.
// Driven from one thread at a time.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace matrix::testing {

// What the legacy path throws when told to; carries the reported text in UTF-8.
class LegacyErrorRaised : public std::runtime_error {
public:
    explicit LegacyErrorRaised(std::string const& reportedText);
};

// Makes every later call throw `LegacyErrorRaised` (true) or return (false).
void setLegacyErrorThrows(bool throws);

// Calls since the last reset, and the UTF-16 text (ToUstringImpl) of the last one.
std::size_t legacyErrorCallCount();
std::u16string lastLegacyErrorText();

// Back to the default: returning, no calls recorded.
void resetLegacyErrorHook();

} // namespace matrix::testing
