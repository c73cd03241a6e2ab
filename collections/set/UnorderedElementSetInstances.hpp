#pragma once
// The element classes whose unordered sets are compiled into the library
// once (UnorderedElementSetInstances.cpp), so that no other library emits
// them again. Adding a class: include its header and add one X(...) line.

#include "collections/set/UnorderedElementSet.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

// An X-macro, so that the declarations here and the definitions in the
// source cannot drift apart.
#define KOR_UNORDERED_ELEMENT_SET_CLASSES(X) \
    X(vel::BehaviorType)                     \
    X(vel::SimulationSettings)

#define KOR_DECLARE_UNORDERED_ELEMENT_SET(T)                  \
    extern template class qd::zero::UnorderedElementSet<T>; \
    extern template class qd::zero::WrapperInterface<qd::zero::UnorderedElementSet<T>>;

KOR_UNORDERED_ELEMENT_SET_CLASSES(KOR_DECLARE_UNORDERED_ELEMENT_SET)

#undef KOR_DECLARE_UNORDERED_ELEMENT_SET
