#pragma once
// The three hidden, self-dispatched methods of an enumeration class:
// "getValue", "getLiteral" and "getPublicIdentifier" of a member (input 1).
// An empty self, or anything that is no object of the class, counts as the
// value 0, which names no literal. A result goes to output slot 1 only when
// the caller offered slots; the output count becomes 1 when it was 0.

#include "binding/wq/EnumBinding.hpp"
#include "binding/wq/EnumObjects.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "obel/factory/impl/ValidateSelfPointer.hpp"
#include "qd/zero/meta/Enum.hpp"

#include <cstdint>
#include <string>

namespace qd::zero::wq {

using obel::factory::impl::Invoker;

// Hands a 32-bit result over as the raw word an "int32 scalar" output is.
void putInt32Result(int* outputCount, yxArray_tag** outputs, std::int32_t result) noexcept;
// Hands text over as a new host string, zero code units included.
void putTextResult(int* outputCount, yxArray_tag** outputs, std::u16string const& text);

template <class E>
std::int32_t selfValue(Invoker const& invoker, int inputCount, yxArray_tag** inputs)
{
    std::int32_t const value
        = inputCount > 0 && inputs != nullptr ? firstEnumValueOr0(inputs[0], internedNameOf<E>()) : 0;
    obel::factory::impl::validateSelfPointer(&value, invoker);
    return value;
}

template <class E>
void invokeGetValue(Invoker const& invoker, void* /*hostArgument*/, int* outputCount, yxArray_tag** outputs,
                    int inputCount, yxArray_tag** inputs)
{
    auto const target = reinterpret_cast<std::int32_t (*)(std::int32_t)>(invoker.target);
    putInt32Result(outputCount, outputs, target(selfValue<E>(invoker, inputCount, inputs)));
}

template <class E>
void invokeStringResult(Invoker const& invoker, void* /*hostArgument*/, int* outputCount, yxArray_tag** outputs,
                        int inputCount, yxArray_tag** inputs)
{
    auto const target = reinterpret_cast<std::u16string (*)(std::int32_t)>(invoker.target);
    putTextResult(outputCount, outputs, target(selfValue<E>(invoker, inputCount, inputs)));
}

inline std::int32_t identityValue(std::int32_t value) noexcept
{
    return value;
}

// The literal of that value in E's metamodel enumeration; empty when none.
template <class E>
meta::EnumLiteral literalOf(std::int32_t value)
{
    return EnumBinding<E>::metaEnum()->findLiteralByValue(value);
}

template <class E>
std::u16string literalName(std::int32_t value)
{
    meta::EnumLiteral const literal = literalOf<E>(value);
    return literal ? literal->getName() : std::u16string();
}

// The public identifier when the literal has one, else its name.
template <class E>
std::u16string literalPublicIdentifier(std::int32_t value)
{
    meta::EnumLiteral const literal = literalOf<E>(value);
    if (!literal) {
        return {};
    }
    return literal->publicIdentifier ? *literal->publicIdentifier : literal->getName();
}

} // namespace qd::zero::wq
