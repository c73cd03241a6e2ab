#pragma once
// The sequence of Integer values (Variable's `dimensions`), compiled into the
// library once (IntegerSequence.cpp).

#include "values/primitive/PrimitiveSequence.hpp"

extern template class qd::zero::PrimitiveSequence<int>;
extern template class qd::zero::internal::SequenceIteratorPrimitive<int, false>;
extern template class qd::zero::internal::SequenceIteratorPrimitive<int, true>;
