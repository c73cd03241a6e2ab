#pragma once
// Equality and hash of each kind of payload cell, behind the comparators and
// hashers of Value. Null cells are dealt with by the callers.

#include "qd/zero/services/hashers/QD0Hasher.hpp"
#include "values/value/ElementHandleType.hpp"
#include "values/value/HashRange.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace qd::zero::payload {

// Specialised per cell kind with `equal(cell, cell)` and `hash(cell)`.
template <class Cell>
struct CellTraits;

// unsigned long (enumeration values), int, bool.
template <class Cell>
    requires std::is_integral_v<Cell>
struct CellTraits<Cell> {
    static bool equal(Cell a, Cell b) noexcept { return a == b; }
    static std::uint64_t hash(Cell value) noexcept { return widen(value); }
};

template <>
struct CellTraits<double> {
    // NaN never equals NaN; 0.0 equals -0.0.
    static bool equal(double a, double b) noexcept { return a == b; }
    // Equal values must hash alike, and 0.0 and -0.0 differ in their bytes.
    static std::uint64_t hash(double value) noexcept { return value == 0.0 ? 0 : std::hash<double>{}(value); }
};

template <>
struct CellTraits<std::u16string> {
    static bool equal(std::u16string const& a, std::u16string const& b) noexcept { return a == b; }
    static std::uint64_t hash(std::u16string const& text) noexcept { return std::hash<std::u16string>{}(text); }
};

// An element handle: the element itself, never its contents.
template <ElementHandleType H>
struct CellTraits<H> {
    static bool equal(H const& a, H const& b) noexcept { return a.getImpl() == b.getImpl(); }
    static std::uint64_t hash(H const& handle) noexcept
    {
        H const held = handle; // keeps the element while the framework reads its identifier
        return held.getImpl() ? services::hashers::QD0Hasher{}(held.getImpl()->uuid) : 0;
    }
};

// Lists and sets of enumeration values, compared and hashed in iteration
// order (ascending for a set).
template <class Container>
struct ContainerCellTraits {
    static bool equal(Container const& a, Container const& b) noexcept
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    static std::uint64_t hash(Container const& values) noexcept { return hashRange(values.begin(), values.end()); }
};

template <class E>
struct CellTraits<std::vector<E>> : ContainerCellTraits<std::vector<E>> {};

template <class E>
struct CellTraits<std::set<E>> : ContainerCellTraits<std::set<E>> {};

} // namespace qd::zero::payload
