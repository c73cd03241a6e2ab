#pragma once

#include "qd/zero/meta/NamedElement.hpp"

namespace qd::zero::meta {

// Anything a property can be typed by: a class, an enumeration or a primitive type.
class TypeImpl : public NamedElementImpl {
public:
    using Handle = Type;

    // Makes the type a member of `package` (and no longer of its former package).
    void setOwningPackage(Package const& package);
    Package getOwningPackage() const noexcept;

    // The dotted name: the names of the owning packages (the unnamed root left
    // out) followed by the type's own name.
    virtual std::u16string getQualifiedName() const;

protected:
    using NamedElementImpl::NamedElementImpl;
    void basicDisassociateAll() override;

private:
    PackageImpl* m_owningPackage = nullptr;
};

// "String", "Real", "Boolean" and "Integer".
class PrimitiveTypeImpl : public TypeImpl {
public:
    using Handle = PrimitiveType;

    PrimitiveTypeImpl(ModelImpl* model, Uuid const& id, std::u16string name)
        : TypeImpl(model, id, std::move(name))
    {
    }
};

} // namespace qd::zero::meta
