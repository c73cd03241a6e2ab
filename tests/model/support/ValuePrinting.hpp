/*
 * Writes a Value as text for failed assertions: type name, flags and, where its C++ type can be
 * told, the payload. GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in
 * the namespace of Value.
 */
#pragma once
// Readable Values in test failures.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Type.hpp"
#include "values/value/ValueHelpers.hpp"

#include "kq/i18n/UnicodeConversion.hpp"

#include <ostream>
#include <string>

namespace qd::zero {

inline void PrintTo(Value const& value, std::ostream* out)
{
    *out << "Value{type " << (value.type.isNull() ? std::string("(none)") : kq::i18n::ustring_to_utf8(value.type->getQualifiedName()))
         << ", flags " << static_cast<int>(value.flags);
    if (!value.data) {
        *out << ", no payload}";
        return;
    }
    // The payload pointer carries no type, so the cloner's instantiation serves as the type tag:
    // data is cast only after its address matches. Other types are named just as a payload.
    if (value.cloner == &Value::genericCloner<double>) {
        *out << ", " << *static_cast<double const*>(value.data);
    } else if (value.cloner == &Value::genericCloner<std::u16string>) {
        *out << ", \"" << kq::i18n::ustring_to_utf8(*static_cast<std::u16string const*>(value.data)) << '"';
    } else if (value.cloner == &Value::genericCloner<bool>) {
        *out << ", " << std::boolalpha << *static_cast<bool const*>(value.data);
    } else if (value.cloner == &Value::genericCloner<unsigned long>) {
        *out << ", " << *static_cast<unsigned long const*>(value.data);
    } else {
        *out << ", a payload";
    }
    *out << '}';
}

} // namespace qd::zero
