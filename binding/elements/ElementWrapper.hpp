#pragma once
// The host class of one of the package's element classes, and its
// registration with the host package. Each element class's description is
// this template over its handle (binding/ElementWrappers.hpp, generated from
// the schema):
//
//     class BehaviorWrapper final : public ElementWrapper<vel::Behavior> {};
//     registerElementWrapper<BehaviorWrapper>(package);
//
// What differs per class (its names, properties and createInto methods) is
// the generated specialisation of ElementBinding. Defining the class
// declares, each time, the superclass "qd.zero.ModelElement", the
// constructor, the properties and "StaticMetaClass".

#include "binding/elements/ElementConstruction.hpp"
#include "binding/elements/HostNames.hpp"
#include "binding/elements/AdaptedClassAccessors.hpp"
#include "binding/factory/impl/MethodImpl.hpp"
#include "binding/support/HostCrossing.hpp"
#include "binding/wq/QD0WrapperInfo.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/factory/ExtractString.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "qd/zero/Model.hpp"

#include <memory>

namespace vel::wq {

// Specialised per element class C with
//     static constexpr char const* shortName, qualifiedName;
//     static void defineMembers(obel::OBXClass&);  // properties in declaration order, createInto methods
template <class C>
struct ElementBinding;

// Static, and overrides all signatures.
inline constexpr std::uint32_t staticOverridingAll = 0x208;

// The constructor: the class's short name, inputs "model opt_init opt_uuid".
template <class C>
class Construct final : public obel::factory::ObelMethod {
public:
    Construct() : ObelMethod(ElementBinding<C>::shortName, obel::factory::MethodAttributes(0), "") {}

    void invoke(void* /*hostArgument*/, int* /*outputCount*/, yxArray_tag** outputs, int inputCount,
                yxArray_tag** inputs) override
    {
        constructElement(C::metaClass(), outputs, inputCount, inputs);
    }
};

// A property of value type T, read-only (the collections) or with its setter.
template <class T, class C>
void addReadOnlyProperty(obel::OBXClass& hostClass, char const* name,
                         typename obel::factory::impl::AdaptedClassGetter<T, C>::Target get,
                         obel::factory::impl::Setter* setter = nullptr)
{
    std::unique_ptr<obel::factory::impl::Setter> ownedSetter(setter);
    std::unique_ptr<obel::factory::impl::PropertyImpl> property(new obel::factory::impl::PropertyImpl(name, 0, ""));
    property->getter = new obel::factory::impl::AdaptedClassGetter<T, C>(get);
    property->setter = ownedSetter.release();
    qd::zero::wq::handOver(hostClass, std::move(property));
}

template <class T, class C>
void addProperty(obel::OBXClass& hostClass, char const* name,
                 typename obel::factory::impl::AdaptedClassGetter<T, C>::Target get,
                 typename obel::factory::impl::AdaptedClassSetter<T, C>::Target set)
{
    addReadOnlyProperty<T, C>(hostClass, name, get, new obel::factory::impl::AdaptedClassSetter<T, C>(set));
}

template <class C>
class ElementWrapper : public qd::zero::wq::QD0WrapperInfo<C> {
public:
    using Handle = C;

    ElementWrapper() : qd::zero::wq::QD0WrapperInfo<C>(ElementBinding<C>::shortName, ElementBinding<C>::qualifiedName) {}

    void defineClass(obel::OBXClass* hostClass, obel::OBXClient* /*client*/) override
    {
        hostClass->addSuperclass(obel::internal::makeInterned("qd.zero.ModelElement"), 1, 0, 1);
        obel::factory::detail::initStringDataTypes();
        std::unique_ptr<Construct<C>> construct(new Construct<C>());
        obel::factory::impl::Invoker::createSignature(construct->signature, "model opt_init opt_uuid",
                                                      hostNameOf<C>().c_str(),
                                                      hostNameOfClass(qd::zero::Model::metaClass()).c_str(),
                                                      "any", "any");
        construct->signature->setNumOptionalInputs(2);
        qd::zero::wq::handOver(*hostClass, std::move(construct));
        ElementBinding<C>::defineMembers(*hostClass);
        obel::factory::impl::addMethodImpl(*hostClass, "StaticMetaClass", staticOverridingAll, &invokeStaticMetaClass,
                                           obel::factory::impl::targetOf(&C::metaClass), "",
                                           hostNameOfClass(qd::zero::meta::Class::metaClass()).c_str());
    }
    bool isAbstract() const override { return false; }
};

// Hands a new description to the package.
template <class Wrapper>
void registerElementWrapper(obel::OBXPackage* package)
{
    qd::zero::wq::handOver(*package, std::unique_ptr<Wrapper>(new Wrapper()), 2);
}

} // namespace vel::wq
