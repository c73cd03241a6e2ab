#pragma once
// The definitions of Value's per-type member templates (Value.hpp declares
// them): payload cells and their five functions, the compatibility test and
// typed reads. The rules themselves are tabled per kind in CellTraits.hpp and
// CompatibilityRules.hpp.
//
//     value.checkCompatible<double>();            // raises unless a Real
//     std::u16string text = value.getValue<std::u16string>();
//     Value v(type, vel::SimulationMode::Accelerated, ValueFlags::Single); // 8-byte enumeration cell
//     Value r = Value::createElementValue(property, actor);
//
// The instances over primitive and enumeration types are compiled into the
// library (ValueHelpers.cpp); those over element handles are made where the
// handles are known, by including this header.

#include "qd/zero/Value.hpp"
#include "qd/zero/ValueCells.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/value/CellTraits.hpp"
#include "values/value/CompatibilityRules.hpp"

#include <memory>
#include <type_traits>

namespace qd::zero {

namespace payload {

// The cell that holds a T: an enumeration value is kept widened in an 8-byte cell.
template <class T>
using CellOf = std::conditional_t<std::is_enum_v<T>, unsigned long, T>;

template <class T>
CellOf<T> toCell(T value)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<unsigned long>(widen(value));
    } else {
        return value;
    }
}

// The four cell functions of a Cell; the extractor is left alone.
template <class Cell>
void setCellFunctions(Value& value) noexcept
{
    value.deleter = &Value::genericDeleter<Cell>;
    value.cloner = &Value::genericCloner<Cell>;
    value.comparator = &Value::genericComparator<Cell>;
    value.hasher = &Value::genericHasher<Cell>;
}

} // namespace payload

// Cells come from and go back to the cell memory of qd/zero/ValueCells.hpp.
template <class T>
void Value::genericDeleter(void* cell)
{
    cells::destroy(static_cast<T*>(cell));
}

template <class T>
void* Value::genericCloner(void const* cell)
{
    return cell ? cells::make<T>(*static_cast<T const*>(cell)) : nullptr;
}

template <class T>
bool Value::genericComparator(void const* a, void const* b)
{
    if (!a || !b) {
        return a == b;
    }
    return payload::CellTraits<T>::equal(*static_cast<T const*>(a), *static_cast<T const*>(b));
}

template <class T>
std::uint64_t Value::genericHasher(void const* cell)
{
    return cell ? payload::CellTraits<T>::hash(*static_cast<T const*>(cell)) : 0;
}

template <class T>
Value::Value(meta::Type const& valueType, T value, ValueFlags valueFlags)
{
    using Cell = payload::CellOf<T>;
    data = cells::make<Cell>(payload::toCell(std::move(value)));
    payload::setCellFunctions<Cell>(*this);
    type = valueType;
    flags = valueFlags;
}

template <class T>
void Value::checkCompatible() const
{
    if (!payload::CompatibilityRule<T>::accepts(*this)) {
        payload::reportIncompatible(*this);
    }
}

template <class T>
T Value::getValue() const
{
    checkCompatible<T>();
    return payload::CompatibilityRule<T>::read(*this);
}

template <class T>
Value Value::createElementValue(meta::Property const& property, T const& element)
{
    static_assert(payload::ElementHandleType<T>, "createElementValue takes an element handle");
    Value value;
    if (element) {
        value.type = element.getImpl()->getMetaClass();
    } else if (!property.isNull()) {
        value.type = property->getType();
    }
    value.flags = ValueFlags::Single;
    value.data = cells::make<T>(element);
    payload::setCellFunctions<T>(value);
    value.template checkCompatible<T>();
    return value;
}

template <class C>
std::vector<Value> Value::typeMapperBasedExtractor(Value const& value)
{
    using E = typename C::value_type;
    static_assert(payload::RegisteredEnum<E>, "only lists and sets of enumeration values are split");
    C const elements = value.data ? *static_cast<C const*>(value.data) : C();
    std::vector<Value> singles;
    singles.reserve(elements.size());
    for (E element : elements) {
        Value single(value.type, element, ValueFlags::Single);
        single.template checkCompatible<E>();
        singles.push_back(std::move(single));
    }
    return singles;
}

} // namespace qd::zero
