#pragma once
// Values the scripting layer makes itself for the framework's own types:
// text, reals, logicals, integers and element references, singly and as
// unmanaged lists and sets. Their payload cells are the ones the library's
// value helpers use (UTF-16 text, double, bool, int, an element handle, a
// std::vector or std::set of them), with cell functions of the framework's
// own, so a Value made here reads the same on either side.

#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/services/hashers/QD0Hasher.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace qd::zero::wq::detail {

template <class Cell>
struct CellFunctions {
    static void destroy(void* cell) { delete static_cast<Cell*>(cell); }
    static void* clone(void const* cell) { return cell ? new Cell(*static_cast<Cell const*>(cell)) : nullptr; }
    static bool equal(void const* a, void const* b)
    {
        if (!a || !b) {
            return a == b;
        }
        return same(*static_cast<Cell const*>(a), *static_cast<Cell const*>(b));
    }
    static std::uint64_t hash(void const* cell) { return cell ? hashOf(*static_cast<Cell const*>(cell)) : 0; }

    static bool same(Cell const& a, Cell const& b)
    {
        if constexpr (std::is_same_v<Cell, ModelElement>) {
            return a.getImpl() == b.getImpl();
        } else {
            return a == b;
        }
    }
    static std::uint64_t hashOf(Cell const& value)
    {
        if constexpr (std::is_same_v<Cell, ModelElement>) {
            return value.getImpl() ? services::hashers::QD0Hasher{}(value.getImpl()->uuid) : 0;
        } else if constexpr (std::is_same_v<Cell, double>) {
            return value == 0.0 ? 0 : std::hash<double>{}(value);
        } else if constexpr (std::is_same_v<Cell, std::u16string>) {
            return std::hash<std::u16string>{}(value);
        } else {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        }
    }
};

template <class Cell>
Value singleValue(meta::Type const& type, Cell cell)
{
    Value value;
    value.type = type;
    value.flags = ValueFlags::Single;
    value.data = new Cell(std::move(cell));
    value.deleter = &CellFunctions<Cell>::destroy;
    value.cloner = &CellFunctions<Cell>::clone;
    value.comparator = &CellFunctions<Cell>::equal;
    value.hasher = &CellFunctions<Cell>::hash;
    return value;
}

// A list (std::vector) or set (std::set) Value built from host input: unmanaged,
// split into single Values by its extractor.
template <class Container>
Value containerValue(meta::Type const& type, ValueFlags flags, Container cells)
{
    using Cell = typename Container::value_type;
    struct Functions {
        static void destroy(void* cell) { delete static_cast<Container*>(cell); }
        static void* clone(void const* cell) { return cell ? new Container(*static_cast<Container const*>(cell)) : nullptr; }
        static bool equal(void const* a, void const* b)
        {
            if (!a || !b) {
                return a == b;
            }
            auto const& x = *static_cast<Container const*>(a);
            auto const& y = *static_cast<Container const*>(b);
            return std::equal(x.begin(), x.end(), y.begin(), y.end(), &CellFunctions<Cell>::same);
        }
        static std::vector<Value> split(Value const& whole)
        {
            std::vector<Value> parts;
            if (whole.data) {
                for (Cell const& cell : *static_cast<Container const*>(whole.data)) {
                    parts.push_back(singleValue(whole.type, cell));
                }
            }
            return parts;
        }
    };
    Value value;
    value.type = type;
    value.flags = flags;
    value.data = new Container(std::move(cells));
    value.deleter = &Functions::destroy;
    value.cloner = &Functions::clone;
    value.comparator = &Functions::equal;
    value.extractor = &Functions::split;
    value.setUnmanaged();
    return value;
}

// An empty Value of the type: no payload.
Value emptyValue(meta::Type const& type);

// The type's dotted name in UTF-8 ("" for an empty handle).
std::string qualifiedName(meta::Type const& type);

// Raises "CannotCastIncompatibleTypes" with the Value's type name unless it
// is a single or empty Value of `type` (for elements: of a class that conforms to it).
void requireSingleOf(Value const& value, meta::Type const& type);

} // namespace qd::zero::wq::detail
