// The primitive sequences and sets over the package's enumerations, compiled
// into the library once, for the collection creators of the enumerations.
// The enumerations are known here only through their registered names.

#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"
#include "values/value/EnumTypeNames.hpp"

#define KOR_PRIMITIVE_COLLECTIONS(E)                                  \
    template class qd::zero::PrimitiveSequence<E>;                    \
    template class qd::zero::internal::SequenceIteratorPrimitive<E, false>; \
    template class qd::zero::internal::SequenceIteratorPrimitive<E, true>;  \
    template class qd::zero::PrimitiveSetBase<E, std::set<E>>;        \
    template class qd::zero::PrimitiveSet<E>;

KOR_PRIMITIVE_COLLECTIONS(vel::ActorGeneratorType)
KOR_PRIMITIVE_COLLECTIONS(vel::BehaviorModelType)
KOR_PRIMITIVE_COLLECTIONS(vel::CoSimulationOption)
KOR_PRIMITIVE_COLLECTIONS(vel::SimulationMode)

#undef KOR_PRIMITIVE_COLLECTIONS
