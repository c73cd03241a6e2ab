#pragma once
// A method description driven by one call record: the host's call goes,
// unchanged, to the record's invoker, which calls the record's plain target
// function. Built and handed to the class under definition by
// `addMethodImpl`, which the host owns from then on.
//
//     addMethodImpl(*hostClass, "getValue", selfDispatchedHidden, &invokeGetValue<E>,
//                   targetOf(&identityValue), "", "int32 scalar", nullptr, "vel.SimulationMode");

#include "binding/support/HostCrossing.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/MethodAttributes.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/impl/Invoker.hpp"

#include <cstdint>
#include <memory>

namespace obel::factory::impl {

// Flag bits of the method flag word that building a generic method reads or sets.
inline constexpr std::uint32_t staticFlag = 0x8;
inline constexpr std::uint32_t selfDispatchFlag = 0x1000;

class MethodImpl final : public ObelMethod {
public:
    MethodImpl(char const* name, MethodAttributes attributes) : ObelMethod(name, attributes, "") {}

    void invoke(void* hostArgument, int* outputCount, yxArray_tag** outputs, int inputCount,
                yxArray_tag** inputs) override
    {
        invoker.invoker(invoker, hostArgument, outputCount, outputs, inputCount, inputs);
    }

    Invoker invoker;
};

// A plain function as the record's untyped target; its invoker casts it back.
template <class Function>
Invoker::Target targetOf(Function* function) noexcept
{
    return reinterpret_cast<Invoker::Target>(function);
}

// Builds a generic method (a zeroed host allocation) and adds it to the
// class under definition. A method without a self argument reports itself
// static. Nothing is handed over when building fails.
template <class... InputTypes>
void addMethodImpl(OBXClass& hostClass, char const* name, std::uint32_t flags, Invoker::Function invoker,
                   Invoker::Target target, char const* inputNames, char const* outputType, InputTypes... inputTypes)
{
    std::unique_ptr<MethodImpl> method(new MethodImpl(name, MethodAttributes(flags)));
    method->invoker = Invoker{};
    bool const selfDispatch = (flags & selfDispatchFlag) != 0;
    if (!selfDispatch) {
        method->attributes.flags |= staticFlag;
    }
    Invoker::createSignature(method->signature, inputNames, outputType, inputTypes...);
    method->invoker.target = target;
    method->invoker.invoker = invoker;
    method->invoker.selfDispatch = selfDispatch;
    qd::zero::wq::handOver(hostClass, std::move(method));
}

} // namespace obel::factory::impl
