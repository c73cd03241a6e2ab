#pragma once
// How each kind of property value crosses the host boundary as one machine
// word: a double's bits, a logical 0 or 1, or else a host array that the
// getter makes and the host hands back to be destroyed. One specialisation
// (or constrained template) per kind: Real, Boolean, text, enumeration,
// element, reference collection, primitive collection.

#include "binding/elements/ElementConversions.hpp"
#include "binding/elements/HostNames.hpp"
#include "binding/support/HostCrossing.hpp"
#include "binding/wq/EnumBinding.hpp"
#include "binding/wq/EnumObjects.hpp"
#include "obel/factory/impl/Accessors.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/collections/ReferenceCollection.hpp"
#include "qd/zero/collections/AbstractPrimitiveCollection.hpp"

#include <bit>
#include <concepts>
#include <cstdint>
#include <string>

namespace vel::wq {

using obel::factory::impl::OBXValue;

inline yxArray_tag* arrayOfWord(OBXValue word) noexcept
{
    return reinterpret_cast<yxArray_tag*>(static_cast<std::uintptr_t>(word));
}

inline OBXValue wordOfArray(yxArray_tag* array) noexcept
{
    return static_cast<OBXValue>(reinterpret_cast<std::uintptr_t>(array));
}

// Specialised per kind with typeName(), toWord(T) and, for kinds with a
// setter, fromWord(word); `isArray` tells whether a returned word is a host
// array for releaseValue to destroy.
template <class T>
struct HostValue;

template <>
struct HostValue<double> {
    static constexpr bool isArray = false;
    static char const* typeName() noexcept { return "double scalar"; }
    static OBXValue toWord(double value) noexcept { return std::bit_cast<OBXValue>(value); }
    static double fromWord(OBXValue word) noexcept { return std::bit_cast<double>(word); }
};

template <>
struct HostValue<bool> {
    static constexpr bool isArray = false;
    static char const* typeName() noexcept { return "logical scalar"; }
    static OBXValue toWord(bool value) noexcept { return value ? 1 : 0; }
    static bool fromWord(OBXValue word) noexcept { return word != 0; }
};

template <>
struct HostValue<std::u16string> {
    static constexpr bool isArray = true;
    static char const* typeName() noexcept { return "ObelFactoryString scalar"; }
    // The whole text with its length, zero code units included.
    static OBXValue toWord(std::u16string const& value);
    static std::u16string fromWord(OBXValue word);
};

// The enumeration's member object for a value, and back. Only a member of
// exactly the enumeration's class is read; anything else is refused with
// "CannotCastIncompatibleTypes" naming the class.
template <qd::zero::payload::RegisteredEnum E>
struct HostValue<E> {
    static constexpr bool isArray = true;
    static char const* typeName() { return qd::zero::wq::qualifiedNameText<E>().c_str(); }
    static OBXValue toWord(E value)
    {
        return wordOfArray(qd::zero::wq::makeEnumObjects(qd::zero::wq::internedNameOf<E>(),
                                                         {static_cast<std::int32_t>(value)}));
    }
    static E fromWord(OBXValue word)
    {
        return static_cast<E>(qd::zero::wq::firstEnumValue(arrayOfWord(word), qd::zero::wq::internedNameOf<E>()));
    }
};

// Whether a setter's input clears the reference: only an array without elements does.
bool clearsReference(yxArray_tag const* array);
[[noreturn]] void refuseElementInput(obel::InternedName className);

template <std::derived_from<qd::zero::ModelElement> C>
struct HostValue<C> {
    static constexpr bool isArray = true;
    static char const* typeName() { return hostNameOf<C>().c_str(); }
    static OBXValue toWord(C const& element)
    {
        return wordOfArray(qd::zero::wq::bindElement(element.getImpl(), hostNameOfElement<C>(element.getImpl())));
    }
    // An object of the class, or an empty array for no element; anything else is refused.
    static C fromWord(OBXValue word)
    {
        yxArray_tag const* array = arrayOfWord(word);
        if (clearsReference(array)) {
            return C();
        }
        C element = extract<C>(array);
        if (element.isNull()) {
            refuseElementInput(hostNameOf<C>());
        }
        return element;
    }
};

// A collection as its bound host object of the framework's collection class.
obel::InternedName hostClassOfCollection(qd::zero::ReferenceCollection const* collection);
obel::InternedName hostClassOfCollection(qd::zero::AbstractPrimitiveCollection const* collection);

template <>
struct HostValue<qd::zero::ReferenceCollection const*> {
    static constexpr bool isArray = true;
    static char const* typeName() noexcept { return "qd.zero.Set"; }
    static OBXValue toWord(qd::zero::ReferenceCollection const* collection)
    {
        return wordOfArray(qd::zero::wq::bindCollection(collection, hostClassOfCollection(collection)));
    }
};

template <>
struct HostValue<qd::zero::AbstractPrimitiveCollection const*> {
    static constexpr bool isArray = true;
    static char const* typeName() noexcept { return "qd.zero.PrimitiveSet"; }
    static OBXValue toWord(qd::zero::AbstractPrimitiveCollection const* collection)
    {
        return wordOfArray(qd::zero::wq::bindCollection(collection, hostClassOfCollection(collection)));
    }
};

} // namespace vel::wq
