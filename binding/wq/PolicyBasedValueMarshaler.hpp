#pragma once
// The value marshaler of an enumeration E over its host class: a single or
// empty Value becomes an object array of the class ("vel.SimulationMode"),
// and an object of the class becomes a single Value again. The class is the
// one of E's dotted name unless the marshaler was given another.

#include "binding/wq/EnumBinding.hpp"
#include "binding/wq/EnumMarshalling.hpp"
#include "binding/wq/EnumObjects.hpp"
#include "binding/wq/TypedValueMarshaler.hpp"

#include "yx/ArrayInterface.hpp"

#include <boost/optional.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace qd::zero::wq {

template <class E>
class PolicyBasedValueMarshaler : public TypedValueMarshaler<E, void> {
public:
    PolicyBasedValueMarshaler(meta::Type const& type, std::string classNameOverride)
        : type(type), classNameOverride(std::move(classNameOverride))
    {
    }

    // Always the class of E's dotted name, whatever the override says.
    yxArray_tag* convertToYxArray(Value const& value) override
    {
        if (value.flags != ValueFlags::Empty) {
            return makeEnumObjects(internedNameOf<E>(), {static_cast<std::int32_t>(value.getValue<E>())});
        }
        value.checkCompatible<boost::optional<E>>();
        return makeEnumObjects(internedNameOf<E>(), {});
    }

    void destroyYxArray(void* /*unused*/, yxArray_tag*& array) override
    {
        yxDestroyArray(array);
        array = nullptr;
    }

    // An empty array is the empty Value; an object of the class its first
    // value. Anything else (a number, a logical, text, an object of another
    // class) would hold no literal and is refused.
    Value convertFromYxArray(yxArray_tag*& array) override
    {
        if (array != nullptr && yxIsEmpty(array)) {
            Value empty;
            empty.type = type;
            return empty;
        }
        Value single(type, static_cast<E>(firstEnumValue(array, hostClassName())), ValueFlags::Single);
        single.checkCompatible<E>();
        return single;
    }

    Value toUnmanagedSetValue(yxArray_tag* array) override
    {
        return unmanagedContainerValue(type, valuesOf<std::set<E>>(this->toValueVector(array)), ValueFlags::Set);
    }

    char const* getHostClassName() const override
    {
        return classNameOverride.empty() ? qualifiedNameText<E>().c_str() : classNameOverride.c_str();
    }

    meta::Type getType() const override { return type; }

protected:
    // The class name the host array side uses, interned.
    obel::InternedName hostClassName() const
    {
        return classNameOverride.empty() ? internedNameOf<E>() : obel::internal::makeInterned(classNameOverride);
    }

    // E's type, held for the marshaler's lifetime.
    meta::Type type;
    // Replaces the host class name when not empty.
    std::string classNameOverride;
};

} // namespace qd::zero::wq
