#pragma once
// The value handling every text format of an enumeration E shares: the
// checks of the Values it is given, the Values it builds (single, optional,
// default, and the unmanaged list and set a reader combines), leaving to each
// format the text of one value (`serializeEnum`, `parseEnum`).
//
// A serializer holds nothing but its counted enumeration type, so every
// operation is a pure function of its arguments and the literals.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/PropertySerializer.hpp"
#include "values/value/CellBits.hpp"
#include "values/value/UnmanagedValue.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qd::zero::meta {

template <class E>
class DefaultPropertySerializer : public PropertySerializer {
public:
    explicit DefaultPropertySerializer(Type type) noexcept : enumType(std::move(type)) {}

    std::u16string serializeValue(Value const& value) const override
    {
        value.checkCompatible<E>();
        return serializeEnum(payload::low32OfCell(value));
    }

    // The text is parsed before anything is built: a text that names no
    // literal leaves nothing behind.
    Value parseValue(std::u16string const& text, Type const& type) const override
    {
        Value value = literalValue(type, parseEnum(text));
        value.checkCompatible<E>();
        return value;
    }

    // Empty text is parsed like any other; it gives no empty Value.
    Value parseOptionalValue(std::u16string const& text, Type const& type) const override
    {
        Value value = literalValue(type, parseEnum(text));
        value.checkCompatible<boost::optional<E>>();
        return value;
    }

    Value createEmptyOptionalValue(Type const& type) const override
    {
        Value value;
        value.type = type;
        value.flags = ValueFlags::Empty;
        return value;
    }

    // 0, the value of no literal.
    Value createDefaultValue(Type const& type) const override
    {
        Value value = literalValue(type, 0);
        value.checkCompatible<E>();
        return value;
    }

    Value combineAsUnmanagedSequenceValue(Type const& type, std::vector<Value> const& values) const override
    {
        std::vector<E> combined;
        combined.reserve(values.size());
        for (Value const& each : values) {
            combined.push_back(valueOf(each));
        }
        return unmanagedContainerValue(type, std::move(combined), ValueFlags::Sequence);
    }

    // Repetitions collapse; the set is in ascending value order.
    Value combineAsUnmanagedSetValue(Type const& type, std::vector<Value> const& values) const override
    {
        std::set<E> combined;
        for (Value const& each : values) {
            combined.insert(valueOf(each));
        }
        return unmanagedContainerValue(type, std::move(combined), ValueFlags::Set);
    }

protected:
    // The text of one value.
    virtual std::u16string serializeEnum(std::int32_t value) const = 0;
    // The value of one text; boost::bad_lexical_cast when it denotes no literal.
    virtual std::int32_t parseEnum(std::u16string const& text) const = 0;

    // The enumeration's implementation, held for the call; null when the type is none.
    Enum enumeration() const { return Enum(dynamic_cast<EnumImpl*>(enumType.getImpl())); }

    Type enumType;

private:
    // A single, managed Value of `type` in the 8-byte enumeration cell.
    static Value literalValue(Type const& type, std::int32_t literal)
    {
        return Value(type, static_cast<unsigned long>(static_cast<std::int64_t>(literal)), ValueFlags::Single);
    }

    static E valueOf(Value const& value)
    {
        value.checkCompatible<E>();
        return static_cast<E>(payload::low32OfCell(value));
    }
};

} // namespace qd::zero::meta
