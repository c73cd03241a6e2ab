// The library's one copy of each name-keyed map over the package's classes.

#include "collections/map/ElementMapInstances.hpp"

#define KOR_DEFINE_ELEMENT_MAP(T)                                                                             \
    template class qd::zero::ReferenceAssociativeContainer<std::u16string, T, std::map<std::u16string, T>>; \
    template class qd::zero::ElementMapBase<std::u16string, T, std::map<std::u16string, T>>;                \
    template class qd::zero::ElementMap<std::u16string, T>;

KOR_ELEMENT_MAP_CLASSES(KOR_DEFINE_ELEMENT_MAP)
