// The library's one copy of each unordered set over the package's classes.

#include "collections/set/UnorderedElementSetInstances.hpp"

#define KOR_DEFINE_UNORDERED_ELEMENT_SET(T)          \
    template class qd::zero::UnorderedElementSet<T>; \
    template class qd::zero::WrapperInterface<qd::zero::UnorderedElementSet<T>>;

KOR_UNORDERED_ELEMENT_SET_CLASSES(KOR_DEFINE_UNORDERED_ELEMENT_SET)
