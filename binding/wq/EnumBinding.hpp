#pragma once
// What the scripting layer's enumeration templates know of one enumeration E:
// its members as the host class lists them and the metamodel enumeration
// behind it, from a specialisation the package's generated binding supplies,
// and its host class names, derived from the dotted name under which the meta
// registry knows E (values/value/EnumTypeNames.hpp).

#include "obel/InternedName.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "values/value/EnumTypeNames.hpp"

#include <cstdint>
#include <string>

namespace qd::zero::wq {

struct EnumMember {
    char const* name;
    std::int32_t value;
};

// Specialised per enumeration with
//     static constexpr EnumMember members[];   // in value order
//     static meta::Enum const& metaEnum();     // the metamodel's enumeration
template <class E>
struct EnumBinding;

// "vel.SimulationMode".
template <payload::RegisteredEnum E>
std::string qualifiedNameOf()
{
    return std::string(payload::EnumTypeName<E>::value);
}

// The same text, kept once per process for callers that hand it out as a C
// string. The one-time initialisation of a function-local static makes a
// first use from two threads at once safe.
template <payload::RegisteredEnum E>
std::string const& qualifiedNameText()
{
    static std::string const text = qualifiedNameOf<E>();
    return text;
}

// "SimulationMode".
template <payload::RegisteredEnum E>
std::string shortNameOf()
{
    std::string const qualified = qualifiedNameOf<E>();
    return qualified.substr(qualified.rfind('.') + 1);
}

// The interned dotted name, derived once per process in the same way.
template <payload::RegisteredEnum E>
obel::InternedName internedNameOf()
{
    static obel::InternedName const name = obel::internal::makeInterned(qualifiedNameOf<E>());
    return name;
}

} // namespace qd::zero::wq
