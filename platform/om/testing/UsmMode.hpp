#pragma once
// Test-only: switches the class system's USM mode (omGetObelUsingUSM).

namespace om::testing {

void setObelUsingUSM(bool on) noexcept;

} // namespace om::testing
