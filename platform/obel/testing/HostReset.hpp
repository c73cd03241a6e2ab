#pragma once
// Test-only: makes the host forget what loaded libraries registered with it.

namespace obel::testing {

// Destroys every package and class but the built-in ones, with their
// descriptions and definitions, as the host does when the library that
// registered them goes away. Host objects of those classes must be gone.
void forgetPackagesAndClasses();

} // namespace obel::testing
