#pragma once
// The element classes whose sequences are compiled into the library once
// (ElementSequenceInstances.cpp), so that no other library emits them again;
// a sequence's instance brings its nested adaptor GenericSequence with it.
// Adding a class: include its header and add one X(...) line.

#include "collections/sequence/ElementSequence.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

// An X-macro, so that the declarations here and the definitions in the source
// cannot drift apart.
#define KOR_ELEMENT_SEQUENCE_CLASSES(X) \
    X(vel::BehaviorType)                \
    X(vel::SimulationSettings)

#define KOR_DECLARE_ELEMENT_SEQUENCE(T)                                 \
    extern template class qd::zero::ElementSequence<T>;                 \
    extern template class qd::zero::internal::SequenceIterator<T, false>; \
    extern template class qd::zero::internal::SequenceIterator<T, true>;

KOR_ELEMENT_SEQUENCE_CLASSES(KOR_DECLARE_ELEMENT_SEQUENCE)

#undef KOR_DECLARE_ELEMENT_SEQUENCE
