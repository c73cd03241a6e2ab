#pragma once
// The value-helper instances every cell type and every enumeration needs,
// as macros: the library compiles them once per type (ValueHelpers.cpp for the
// primitives, each package's generated enumeration sources for its
// enumerations), so that code seeing only Value.hpp can use them.

#include "values/value/ValueHelpers.hpp"

#include <set>
#include <vector>

#define KOR_CELL_FUNCTIONS(Cell)                                            \
    template void qd::zero::Value::genericDeleter<Cell>(void*);             \
    template void* qd::zero::Value::genericCloner<Cell>(void const*);       \
    template bool qd::zero::Value::genericComparator<Cell>(void const*, void const*); \
    template std::uint64_t qd::zero::Value::genericHasher<Cell>(void const*);

#define KOR_ENUM_VALUE_HELPERS(E)                                                                      \
    KOR_CELL_FUNCTIONS(std::vector<E>)                                                                 \
    KOR_CELL_FUNCTIONS(std::set<E>)                                                                    \
    template std::vector<qd::zero::Value> qd::zero::Value::typeMapperBasedExtractor<std::vector<E>>(    \
        qd::zero::Value const&);                                                                       \
    template std::vector<qd::zero::Value> qd::zero::Value::typeMapperBasedExtractor<std::set<E>>(       \
        qd::zero::Value const&);                                                                       \
    template void qd::zero::Value::checkCompatible<E>() const;                                         \
    template void qd::zero::Value::checkCompatible<boost::optional<E>>() const;                        \
    template void qd::zero::Value::checkCompatible<std::vector<E>>() const;                            \
    template void qd::zero::Value::checkCompatible<std::set<E>>() const;                               \
    template qd::zero::Value::Value(qd::zero::meta::Type const&, E, qd::zero::ValueFlags);
