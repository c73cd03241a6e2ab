// The library's one copy of each sequence over the package's classes.

#include "collections/sequence/ElementSequenceInstances.hpp"

#define KOR_DEFINE_ELEMENT_SEQUENCE(T)                           \
    template class qd::zero::ElementSequence<T>;                 \
    template class qd::zero::internal::SequenceIterator<T, false>; \
    template class qd::zero::internal::SequenceIterator<T, true>;

KOR_ELEMENT_SEQUENCE_CLASSES(KOR_DEFINE_ELEMENT_SEQUENCE)
