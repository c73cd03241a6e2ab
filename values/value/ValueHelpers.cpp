// The value-helper instances over the primitive types, compiled
// once into the library so that code seeing only Value.hpp can use them.

#include "values/value/ValueHelpers.hpp"

#include "values/value/EnumValueHelpers.hpp"

#include <set>
#include <string>
#include <vector>

namespace qd::zero {

// Serves enumeration Values too: CellOf widens each enumeration to unsigned long, so a Value built
// from one points at these functions whatever its enumeration type.
KOR_CELL_FUNCTIONS(unsigned long)
KOR_CELL_FUNCTIONS(int)
KOR_CELL_FUNCTIONS(double)
KOR_CELL_FUNCTIONS(bool)
KOR_CELL_FUNCTIONS(std::u16string)
KOR_CELL_FUNCTIONS(ModelElement)

template void Value::checkCompatible<std::u16string>() const;
template void Value::checkCompatible<double>() const;
template void Value::checkCompatible<bool>() const;
template void Value::checkCompatible<int>() const;
template void Value::checkCompatible<ModelElement>() const;

// getValue runs checkCompatible first, so a mismatched type raises before the cell is read.
template ModelElement Value::getValue<ModelElement>() const;
template std::u16string Value::getValue<std::u16string>() const;
template int Value::getValue<int>() const;

template Value::Value(meta::Type const&, unsigned long, ValueFlags);
template Value::Value(meta::Type const&, int, ValueFlags);
template Value::Value(meta::Type const&, double, ValueFlags);
template Value::Value(meta::Type const&, bool, ValueFlags);
template Value::Value(meta::Type const&, std::u16string, ValueFlags);

// A non-null element gives the Value its own metaclass; a null one falls back to the property's
// type, or to none if the property is null too.
template Value Value::createElementValue<ModelElement>(meta::Property const&, ModelElement const&);
#undef KOR_CELL_FUNCTIONS

} // namespace qd::zero
