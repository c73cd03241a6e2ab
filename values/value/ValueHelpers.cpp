// The value-helper instances over primitive and enumeration types, compiled
// once into the library so that code seeing only Value.hpp can use them.

#include "values/value/ValueHelpers.hpp"

#include "model/Enumerations.hpp"

#include <set>
#include <string>
#include <vector>

namespace qd::zero {

#define KOR_CELL_FUNCTIONS(Cell)                                          \
    template void Value::genericDeleter<Cell>(void*);                     \
    template void* Value::genericCloner<Cell>(void const*);               \
    template bool Value::genericComparator<Cell>(void const*, void const*); \
    template std::uint64_t Value::genericHasher<Cell>(void const*);

#define KOR_ENUM_VALUE_HELPERS(E)                                                       \
    KOR_CELL_FUNCTIONS(std::vector<E>)                                                  \
    KOR_CELL_FUNCTIONS(std::set<E>)                                                     \
    template std::vector<Value> Value::typeMapperBasedExtractor<std::vector<E>>(Value const&); \
    template std::vector<Value> Value::typeMapperBasedExtractor<std::set<E>>(Value const&);    \
    template void Value::checkCompatible<E>() const;                                    \
    template void Value::checkCompatible<boost::optional<E>>() const;                   \
    template void Value::checkCompatible<std::vector<E>>() const;                       \
    template void Value::checkCompatible<std::set<E>>() const;                          \
    template Value::Value(meta::Type const&, E, ValueFlags);

KOR_CELL_FUNCTIONS(unsigned long)
KOR_CELL_FUNCTIONS(int)
KOR_CELL_FUNCTIONS(double)
KOR_CELL_FUNCTIONS(bool)
KOR_CELL_FUNCTIONS(std::u16string)
KOR_CELL_FUNCTIONS(ModelElement)

KOR_ENUM_VALUE_HELPERS(vel::ActorGeneratorType)
KOR_ENUM_VALUE_HELPERS(vel::BehaviorModelType)
KOR_ENUM_VALUE_HELPERS(vel::CoSimulationOption)
KOR_ENUM_VALUE_HELPERS(vel::SimulationMode)

template void Value::checkCompatible<std::u16string>() const;
template void Value::checkCompatible<double>() const;
template void Value::checkCompatible<bool>() const;
template void Value::checkCompatible<int>() const;
template void Value::checkCompatible<ModelElement>() const;

template ModelElement Value::getValue<ModelElement>() const;
template std::u16string Value::getValue<std::u16string>() const;
template int Value::getValue<int>() const;

template Value::Value(meta::Type const&, unsigned long, ValueFlags);
template Value::Value(meta::Type const&, int, ValueFlags);
template Value::Value(meta::Type const&, double, ValueFlags);
template Value::Value(meta::Type const&, bool, ValueFlags);
template Value::Value(meta::Type const&, std::u16string, ValueFlags);

template Value Value::createElementValue<ModelElement>(meta::Property const&, ModelElement const&);

#undef KOR_ENUM_VALUE_HELPERS
#undef KOR_CELL_FUNCTIONS

} // namespace qd::zero
