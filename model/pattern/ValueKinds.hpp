#pragma once
// The kinds of value property (text, real, boolean, enumeration): the field a
// kind keeps, the value a new element starts with, and the equality that
// setters and revertUnchanged use to tell a change from none.

#include <string>
#include <type_traits>

namespace vel::pattern {

struct TextKind {
    using Field = std::u16string;
    using Parameter = std::u16string const&;
    static Field initial() { return {}; }
    // Same length and code units: no normalisation, case-sensitive.
    static bool same(Field const& a, Field const& b) noexcept { return a == b; }
};

struct RealKind {
    using Field = double;
    using Parameter = double;
    static Field initial() noexcept { return 0.0; }
    // Floating-point equality on purpose: a NaN is never the same (setting one
    // always notifies), and 0.0 and -0.0 are (neither replaces the other).
    static bool same(Field a, Field b) noexcept { return a == b; }
};

struct BooleanKind {
    using Field = bool;
    using Parameter = bool;
    static Field initial() noexcept { return false; }
    static bool same(Field a, Field b) noexcept { return a == b; }
};

// Any 32-bit value is kept as given, also one that names no literal.
template <class E>
    requires std::is_enum_v<E>
struct EnumerationKind {
    using Field = E;
    using Parameter = E const&;
    // The first literal; value 0 names none.
    static Field initial() noexcept { return static_cast<E>(1); }
    static bool same(Field a, Field b) noexcept { return a == b; }
};

} // namespace vel::pattern
