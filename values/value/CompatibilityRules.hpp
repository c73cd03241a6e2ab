#pragma once
// When a Value can be read as a T, and how its payload is read then: one row
// per kind of T. A T without a row does not compile.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "values/value/CellBits.hpp"
#include "values/value/ElementHandleType.hpp"
#include "values/value/EnumTypeNames.hpp"
#include "values/value/TypeChecks.hpp"

#include <boost/optional.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace qd::zero::payload {

// Specialised per kind with `accepts(value)` and `read(value)`; `read` is
// called on accepted Values only, and gives the default when there is no cell.
template <class T>
struct CompatibilityRule;

inline bool isSingle(Value const& value) noexcept
{
    return value.flags == ValueFlags::Single;
}

inline bool isSingleOrEmpty(Value const& value) noexcept
{
    return value.flags == ValueFlags::Single || value.flags == ValueFlags::Empty;
}

// Lists and sets read as such only when they came from outside the model.
inline bool isUnmanaged(Value const& value, ValueFlags shape) noexcept
{
    return value.flags == shape && value.isManaged == 0;
}

// An enumeration value lives in an 8-byte cell, an Integer in a 4-byte one;
// the literal value is the low 32 bits, read by the cell's real size
// (CellBits.hpp). E is the enumeration, or int to read the bare value.
template <class E>
    requires std::is_enum_v<E> || std::is_same_v<E, int>
E literalFromCell(Value const& value) noexcept
{
    return static_cast<E>(low32OfCell(value));
}

// The literal value in a cell known to be the 8-byte enumeration cell.
template <class E>
    requires std::is_enum_v<E> || std::is_same_v<E, int>
E literalFromCell(void const* cell) noexcept
{
    return static_cast<E>(static_cast<std::int32_t>(*static_cast<unsigned long const*>(cell)));
}

template <class T>
T copyOfCell(Value const& value)
{
    return value.data ? *static_cast<T const*>(value.data) : T();
}

// Whether `actual` is the registered type of enumeration E; each thread asks
// the registry again only once a name was registered anew.
template <RegisteredEnum E>
bool isRegisteredEnumType(meta::Type const& actual)
{
    thread_local RegisteredTypeCache cache;
    return isRegisteredType(actual, EnumTypeName<E>::value, cache);
}

template <RegisteredEnum E>
struct CompatibilityRule<E> {
    static bool accepts(Value const& value)
    {
        return isSingle(value) && isRegisteredEnumType<E>(value.type);
    }
    static E read(Value const& value) noexcept { return literalFromCell<E>(value); }
};

template <RegisteredEnum E>
struct CompatibilityRule<boost::optional<E>> {
    static bool accepts(Value const& value)
    {
        return isSingleOrEmpty(value) && isRegisteredEnumType<E>(value.type);
    }
    static boost::optional<E> read(Value const& value) noexcept
    {
        return value.data ? boost::optional<E>(literalFromCell<E>(value)) : boost::none;
    }
};

template <RegisteredEnum E>
struct CompatibilityRule<std::vector<E>> {
    static bool accepts(Value const& value)
    {
        return isUnmanaged(value, ValueFlags::Sequence) && isRegisteredEnumType<E>(value.type);
    }
    static std::vector<E> read(Value const& value) { return copyOfCell<std::vector<E>>(value); }
};

template <RegisteredEnum E>
struct CompatibilityRule<std::set<E>> {
    static bool accepts(Value const& value)
    {
        return isUnmanaged(value, ValueFlags::Set) && isRegisteredEnumType<E>(value.type);
    }
    static std::set<E> read(Value const& value) { return copyOfCell<std::set<E>>(value); }
};

// Text, Real and Boolean: a single value of the primitive type.
template <class T, meta::Type const& (*primitive)()>
struct PrimitiveRule {
    static bool accepts(Value const& value) { return isSingle(value) && isSameType(value.type, primitive()); }
    static T read(Value const& value) { return copyOfCell<T>(value); }
};

template <>
struct CompatibilityRule<std::u16string> : PrimitiveRule<std::u16string, &meta::StandardTypes::string> {};

template <>
struct CompatibilityRule<double> : PrimitiveRule<double, &meta::StandardTypes::real> {};

template <>
struct CompatibilityRule<bool> : PrimitiveRule<bool, &meta::StandardTypes::boolean> {};

// An Integer, or the value of any enumeration.
template <>
struct CompatibilityRule<int> {
    static bool accepts(Value const& value)
    {
        return isSingle(value) && (isSameType(value.type, meta::StandardTypes::integer()) || isEnumType(value.type));
    }
    static int read(Value const& value) noexcept { return literalFromCell<int>(value); }
};

// An element of H's class or a subclass; an Empty Value stands for no element.
template <ElementHandleType H>
struct CompatibilityRule<H> {
    static bool accepts(Value const& value)
    {
        return isSingleOrEmpty(value) && conformsToClass(value.type, H::metaClass());
    }
    static H read(Value const& value)
    {
        if (!value.data) {
            return H();
        }
        if (value.cloner == &Value::genericCloner<H>) {
            return *static_cast<H const*>(value.data);
        }
        // A cell of another handle type (a subclass's, or the untyped one):
        // every handle is one counted pointer to its element.
        static_assert(sizeof(H) == sizeof(ModelElement), "an element handle is one counted pointer");
        ModelElementImpl* held = static_cast<ModelElement const*>(value.data)->getImpl();
        auto* impl = dynamic_cast<typename H::Impl*>(held);
        if (held && !impl) {
            reportIncompatible(value);
        }
        return H(impl);
    }
};

} // namespace qd::zero::payload
