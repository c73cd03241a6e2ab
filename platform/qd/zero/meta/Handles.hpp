#pragma once
// Counted handles of the meta elements. Each mirrors its implementation's base,
// so a Class converts to a Type and a Property to a TypedElement.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/Uuid.hpp"

namespace qd::zero::meta {

class NamedElementImpl;
class PackageImpl;
class TypeImpl;
class ClassImpl;
class PrimitiveTypeImpl;
class EnumImpl;
class EnumLiteralImpl;
class TypedElementImpl;
class PropertyImpl;

class NamedElement : public ElementHandle<NamedElementImpl> {
public:
    using ElementHandle::ElementHandle;
};

class Package : public ElementHandle<PackageImpl, NamedElement> {
public:
    using ElementHandle::ElementHandle;
    // A new, unnamed package with a given identifier in `model`.
    static Package create(Model const& model, Uuid const& id);
};

class Type : public ElementHandle<TypeImpl, NamedElement> {
public:
    using ElementHandle::ElementHandle;
};

class Class : public ElementHandle<ClassImpl, Type> {
public:
    using ElementHandle::ElementHandle;
    // The class of metaclasses, "qd.zero.meta.Class".
    static Class const& metaClass();
};

class PrimitiveType : public ElementHandle<PrimitiveTypeImpl, Type> {
public:
    using ElementHandle::ElementHandle;
};

class Enum : public ElementHandle<EnumImpl, Type> {
public:
    using ElementHandle::ElementHandle;
};

class EnumLiteral : public ElementHandle<EnumLiteralImpl, NamedElement> {
public:
    using ElementHandle::ElementHandle;
};

class TypedElement : public ElementHandle<TypedElementImpl, NamedElement> {
public:
    using ElementHandle::ElementHandle;
};

class Property : public ElementHandle<PropertyImpl, TypedElement> {
public:
    using ElementHandle::ElementHandle;
};

} // namespace qd::zero::meta
