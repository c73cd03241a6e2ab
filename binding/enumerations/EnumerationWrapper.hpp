#pragma once
// The host class of one of the package's enumerations, and its registration
// with the host package. Each enumeration's description is this template
// over the enumeration (binding/EnumerationWrappers.hpp, generated from the
// schema):
//
//     class SimulationModeWrapper final : public EnumerationWrapper<vel::SimulationMode> { ... };
//     registerEnumerationWrapper<SimulationModeWrapper>(package);
//
// Defining the class declares, each time, the superclass "int32", the
// constructor, the members in value order and the hidden methods "getValue",
// "getLiteral" and "getPublicIdentifier".

#include "binding/factory/impl/MethodImpl.hpp"
#include "binding/support/HostClass.hpp"
#include "binding/support/HostCrossing.hpp"
#include "binding/wq/EnumBinding.hpp"
#include "binding/wq/EnumHiddenMethods.hpp"
#include "binding/wq/QD0EnumInfo.hpp"
#include "binding/wq/QD0EnumValueInfo.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "obel/factory/ExtractString.hpp"
#include "qd/zero/wq/FromAnyAsStringTypeConverter.hpp"

#include <memory>
#include <string>

namespace vel::wq {

// Hidden (not visible) and called with the member as its first argument.
inline constexpr std::uint32_t hiddenSelfDispatched = 0x1002;

template <class E>
class EnumerationWrapper : public qd::zero::wq::QD0EnumInfo<E> {
public:
    using Enumeration = E;

    EnumerationWrapper()
        : qd::zero::wq::QD0EnumInfo<E>(qd::zero::wq::shortNameOf<E>(), qd::zero::wq::qualifiedNameOf<E>())
    {
    }

    void defineClass(obel::OBXClass* hostClass, obel::OBXClient* client) override
    {
        using namespace qd::zero::wq;
        using obel::factory::impl::addMethodImpl;
        using obel::factory::impl::targetOf;
        QD0EnumInfo<E>::defineClass(hostClass, client);
        for (EnumMember const& member : EnumBinding<E>::members) {
            handOver(*hostClass, std::make_unique<QD0EnumValueInfo<E>>(member.name, hostClass, client, member.value));
        }
        obel::factory::detail::initStringDataTypes();
        char const* const self = this->getQualifiedName();
        addMethodImpl(*hostClass, "getValue", hiddenSelfDispatched, &invokeGetValue<E>, targetOf(&identityValue), "",
                      "int32 scalar", nullptr, self);
        addMethodImpl(*hostClass, "getLiteral", hiddenSelfDispatched, &invokeStringResult<E>,
                      targetOf(&literalName<E>), "", "ObelFactoryString scalar", nullptr, self);
        addMethodImpl(*hostClass, "getPublicIdentifier", hiddenSelfDispatched, &invokeStringResult<E>,
                      targetOf(&literalPublicIdentifier<E>), "", "ObelFactoryString scalar", nullptr, self);
    }
};

// Puts the conversion from "any" into `target` in place of one already there.
void replaceConversionFromAny(std::string const& target, std::unique_ptr<obel::OBXTypeConversion> conversion);

// Hands a new description to the package, then registers the conversions
// from "any" into the class under its name and its " property" and
// " scalar" forms, each replacing the one a previous registration left.
template <class Wrapper>
void registerEnumerationWrapper(obel::OBXPackage* package)
{
    using E = typename Wrapper::Enumeration;
    std::string const qualifiedName = qd::zero::wq::qualifiedNameOf<E>();
    qd::zero::wq::handOver(*package, std::unique_ptr<Wrapper>(new Wrapper()), 2);
    obel::OBXClass& hostClass = qd::zero::wq::requireHostClass(obel::internal::makeInterned(qualifiedName));
    // Asked once and left unused: the host defines the class on this first
    // request, so a definition that fails does so while registering.
    std::unique_ptr<obel::OBXIterator> const members(hostClass.getMemberIterator());
    for (char const* suffix : {"", " property", " scalar"}) {
        replaceConversionFromAny(qualifiedName + suffix,
                                 std::make_unique<qd::zero::wq::FromAnyAsStringTypeConverter>(
                                     &hostClass, qd::zero::wq::EnumBinding<E>::metaEnum()));
    }
}

} // namespace vel::wq
