#pragma once
// The description of an enumeration class built on a host integer type. On
// its own it defines the class's superclass (the underlying type, "int32")
// and its constructor; the package's enumeration descriptions add the
// members and the hidden methods (binding/enumerations/EnumerationWrapper.hpp).

#include "binding/factory/NonHandleClassInfo.hpp"
#include "binding/support/HostCrossing.hpp"
#include "binding/wq/Ctor.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXMethodSignature.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qd::zero::wq {

// The underlying type's name as a class: its type name without a trailing " scalar".
std::string underlyingClassName(std::string_view typeName);

template <class E>
class QD0EnumInfo : public obel::factory::NonHandleClassInfo<E, E> {
public:
    QD0EnumInfo(std::string name, std::string qualifiedName)
        : obel::factory::NonHandleClassInfo<E, E>(std::move(name), std::move(qualifiedName))
    {
    }

    bool isEnumeration() const override { return true; }
    bool isConstructedOnLoad() const override { return false; }

    void defineClass(obel::OBXClass* hostClass, obel::OBXClient* /*client*/) override
    {
        if (underlyingTypeName.empty()) {
            underlyingTypeName = underlyingClassName("int32 scalar");
        }
        hostClass->addSuperclass(underlyingTypeName.empty() ? obel::InternedName()
                                                            : obel::internal::makeInterned(underlyingTypeName),
                                 0, 0, 1);
        std::unique_ptr<Ctor<E>> constructor(new Ctor<E>(hostClass, underlyingTypeName.c_str()));
        constructor->signature = obel::OBXMethodSignature::createMethodSignature();
        constructor->signature->addInputType(obel::internal::makeInterned("any"));
        constructor->signature->addOutputType(hostClass->getDataType());
        handOver(*hostClass, std::move(constructor));
    }

    // Empty until the first definition derives it.
    std::string underlyingTypeName;
};

} // namespace qd::zero::wq
