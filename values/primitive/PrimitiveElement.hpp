#pragma once
// What a primitive collection needs to know of its element type: the type it
// reports, and how one element crosses as a Value in either direction.
//
//   - int: the Integer primitive type; Values with a 4-byte Integer cell.
//   - an enumeration E registered by name (EnumTypeName<E>): the type the
//     meta registry gives for that name, asked on every call, since a library
//     loaded again registers a fresh type; Values with the 8-byte enumeration
//     cell holding the literal value sign-extended.

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "values/value/CellBits.hpp"
#include "values/value/EnumTypeNames.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstdint>
#include <type_traits>

namespace qd::zero::primitive {

template <class T>
struct PrimitiveElement;

// Shared by both kinds: a Value in is checked first, then its low 32 bits
// are taken (0 without a cell); a Value out owns a new cell of `type` and is
// checked before it is handed out.
template <class T>
struct PrimitiveElementCommon {
    static T fromValue(Value const& value)
    {
        value.checkCompatible<T>();
        return static_cast<T>(payload::low32OfCell(value));
    }

    static Value toValue(meta::Type const& type, T element)
    {
        Value value(type, element, ValueFlags::Single);
        value.checkCompatible<T>();
        return value;
    }
};

template <>
struct PrimitiveElement<int> : PrimitiveElementCommon<int> {
    // Filled once, thread-safely, and kept to the end of the process.
    static meta::Type const& collectionType()
    {
        static meta::Type const integer = [] {
            if (meta::StandardTypes::integerMeta.isNull()) {
                meta::StandardTypes::integerMeta = meta::internal::getPrimitiveTypeFromMetaRegistry("Integer");
            }
            return meta::StandardTypes::integerMeta;
        }();
        return integer;
    }
};

template <payload::RegisteredEnum E>
struct PrimitiveElement<E> : PrimitiveElementCommon<E> {
    // Empty while the enumeration is not registered.
    static meta::Type collectionType()
    {
        return meta::MetaRegistry::getInstance().getType(payload::EnumTypeName<E>::value);
    }
};

} // namespace qd::zero::primitive
