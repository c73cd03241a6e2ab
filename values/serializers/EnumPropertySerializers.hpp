#pragma once
// The three text formats of an enumeration E, registered under their format
// names:
//
//   ""          EnumPropertySerializerAsName      the literal's name
//   "ID"        EnumPropertySerializerAsValue     the literal's value, decimal
//   "PublicID"  EnumPropertySerializerAsPublicId  the public identifier, else the name
//
// A value that no literal has writes as empty text (the "ID" format writes
// any value); a text that denotes no literal raises boost::bad_lexical_cast.
// Where two literals shared a value, the one whose name sorts first would be
// written.

#include "values/serializers/DefaultPropertySerializer.hpp"

#include "kq/i18n/UnicodeConversion.hpp"

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <string>

namespace qd::zero::meta {

namespace serializers {

// The first literal, in name order, that has `value`; empty when none has.
inline EnumLiteral literalWithValue(Enum const& enumeration, std::int32_t value)
{
    if (enumeration.isNull()) {
        return {};
    }
    for (auto const& [name, literal] : enumeration->getLiterals()) {
        if (literal->getValue() == value) {
            return literal;
        }
    }
    return {};
}

// The value of a literal that denotes something, else the default
// boost::bad_lexical_cast (source and target unknown).
inline std::int32_t valueOrRefuse(EnumLiteral const& literal)
{
    if (!literal) {
        throw boost::bad_lexical_cast();
    }
    return literal->getValue();
}

} // namespace serializers

template <class E>
class EnumPropertySerializerAsName final : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

protected:
    std::u16string serializeEnum(std::int32_t value) const override
    {
        EnumLiteral const literal = serializers::literalWithValue(this->enumeration(), value);
        return literal.isNull() ? std::u16string() : literal->getName();
    }

    std::int32_t parseEnum(std::u16string const& text) const override
    {
        Enum const enumeration = this->enumeration();
        return serializers::valueOrRefuse(enumeration.isNull() ? EnumLiteral() : enumeration->getLiterals()[text]);
    }
};

template <class E>
class EnumPropertySerializerAsValue final : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

protected:
    std::u16string serializeEnum(std::int32_t value) const override
    {
        std::string const digits = boost::lexical_cast<std::string>(value);
        return std::u16string(digits.begin(), digits.end());
    }

    // Malformed text raises the bad_lexical_cast of narrow text to a 32-bit
    // integer; a well-formed number that no literal has, the default one.
    std::int32_t parseEnum(std::u16string const& text) const override
    {
        auto const value = boost::lexical_cast<std::int32_t>(kq::i18n::ustring_to_utf8(text));
        return serializers::valueOrRefuse(serializers::literalWithValue(this->enumeration(), value));
    }
};

template <class E>
class EnumPropertySerializerAsPublicId final : public DefaultPropertySerializer<E> {
public:
    using DefaultPropertySerializer<E>::DefaultPropertySerializer;

protected:
    std::u16string serializeEnum(std::int32_t value) const override
    {
        EnumLiteral const literal = serializers::literalWithValue(this->enumeration(), value);
        if (literal.isNull()) {
            return {};
        }
        return literal->publicIdentifier ? *literal->publicIdentifier : literal->getName();
    }

    std::int32_t parseEnum(std::u16string const& text) const override
    {
        Enum const enumeration = this->enumeration();
        return serializers::valueOrRefuse(enumeration.isNull() ? EnumLiteral() : enumeration->findLiteral(text));
    }
};

} // namespace qd::zero::meta
