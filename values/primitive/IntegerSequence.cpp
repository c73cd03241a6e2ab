// The library's one copy of the Integer sequence.

#include "values/primitive/IntegerSequence.hpp"

template class qd::zero::PrimitiveSequence<int>;
template class qd::zero::internal::SequenceIteratorPrimitive<int, false>;
template class qd::zero::internal::SequenceIteratorPrimitive<int, true>;
