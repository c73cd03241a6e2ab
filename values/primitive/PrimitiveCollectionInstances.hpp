#pragma once
// The primitive-collection instances an enumeration needs, as a macro: each
// package's generated enumeration sources compile them once per enumeration,
// for the collection creators its type registrations hand the framework.

#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"

#include <set>

#define KOR_PRIMITIVE_COLLECTIONS(E)                                        \
    template class qd::zero::PrimitiveSequence<E>;                          \
    template class qd::zero::internal::SequenceIteratorPrimitive<E, false>; \
    template class qd::zero::internal::SequenceIteratorPrimitive<E, true>;  \
    template class qd::zero::PrimitiveSetBase<E, std::set<E>>;              \
    template class qd::zero::PrimitiveSet<E>;
