#pragma once
// The element classes whose name-keyed maps are compiled into the library
// once (ElementMapInstances.cpp), so that no other library emits them again.
// Adding a class: include its header and add one X(...) line.

#include "collections/map/ElementMap.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

#include <map>
#include <string>

// An X-macro, so that the declarations here and the definitions in the
// source cannot drift apart.
#define KOR_ELEMENT_MAP_CLASSES(X) \
    X(vel::BehaviorType)           \
    X(vel::SimulationSettings)

#define KOR_DECLARE_ELEMENT_MAP(T)                                                                                   \
    extern template class qd::zero::ReferenceAssociativeContainer<std::u16string, T, std::map<std::u16string, T>>; \
    extern template class qd::zero::ElementMapBase<std::u16string, T, std::map<std::u16string, T>>;                \
    extern template class qd::zero::ElementMap<std::u16string, T>;

KOR_ELEMENT_MAP_CLASSES(KOR_DECLARE_ELEMENT_MAP)

#undef KOR_DECLARE_ELEMENT_MAP
