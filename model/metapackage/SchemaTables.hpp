#pragma once
// The shapes of the tables a metamodel package is built from: one row per
// class, property, enumeration and literal, in the order the package creates
// them. The tables themselves are generated from the schema file; `M` is the
// package class whose handle members the rows name.

#include "qd/zero/ValueFlags.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace vel::schema {

// A primitive type of the registry, looked up by name.
struct PrimitiveRef {
    char const* name;
};

// A class of another, already built package, reached through its handle's metaClass.
struct ForeignClassRef {
    qd::zero::meta::Class const& (*get)();
};

// What a property is typed by: a primitive, a class or enumeration of the package, or a foreign class.
template <class M>
using TypeRef = std::variant<PrimitiveRef, qd::zero::meta::Class M::*, qd::zero::meta::Enum M::*, ForeignClassRef>;

// A property's default: never given, given as absent, or a literal's name.
struct DefaultSpec {
    enum class Kind { NotSet, Absent, Literal };
    Kind kind;
    char16_t const* literal;

    static constexpr DefaultSpec notSet() { return {Kind::NotSet, nullptr}; }
    static constexpr DefaultSpec absent() { return {Kind::Absent, nullptr}; }
    static constexpr DefaultSpec literalName(char16_t const* name) { return {Kind::Literal, name}; }
};

template <class M>
struct PropertySpec {
    qd::zero::meta::Property M::* handle;
    char16_t const* name;
    std::size_t index;
    TypeRef<M> type;
    qd::zero::ValueFlags shape;
    bool containment;
    bool ordered;
    bool unique;
    DefaultSpec defaultValue;
    // The member's property that keys a keyed map; null for every other property.
    qd::zero::meta::Property M::* qualifiedBy;
    char const* id;
};

template <class M>
struct ClassSpec {
    qd::zero::meta::Class M::* handle;
    char16_t const* name;
    char16_t const* qualifiedName;
    char const* scopedName;
    char const* dottedName;
    char const* id;
    std::span<PropertySpec<M> const> properties;
    // What the framework builds this class's collections and builders through;
    // null for a class that has no element code.
    qd::zero::meta::MetaRegistry::CollectionCreator createCollection;
    qd::zero::meta::MetaRegistry::BuilderFactory createBuilder;
};

template <class M>
struct LiteralSpec {
    qd::zero::meta::EnumLiteral M::* handle;
    char16_t const* name;
    std::int32_t value;
    char const* id;
};

template <class M>
struct EnumSpec {
    qd::zero::meta::Enum M::* handle;
    char16_t const* name;
    char const* scopedName;
    char const* dottedName;
    char const* id;
    std::span<LiteralSpec<M> const> literals;
    // What the framework builds the collections of this enumeration's values through.
    qd::zero::meta::MetaRegistry::CollectionCreator createCollection;
    // Registers the enumeration's three text serializers.
    void (*registerSerializers)(qd::zero::meta::PropertySerializerRegistry& registry, qd::zero::meta::Enum const& type);
};

} // namespace vel::schema
