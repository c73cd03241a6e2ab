#pragma once
// The serializer instances an enumeration needs, as a macro: a package's
// generated enumeration sources can compile them once per enumeration, for
// the three serializers its type registrations hand the framework.

#include "values/serializers/EnumPropertySerializers.hpp"

#define KOR_ENUM_SERIALIZERS(E)                                        \
    template class qd::zero::meta::DefaultPropertySerializer<E>;       \
    template class qd::zero::meta::EnumPropertySerializerAsName<E>;    \
    template class qd::zero::meta::EnumPropertySerializerAsValue<E>;   \
    template class qd::zero::meta::EnumPropertySerializerAsPublicId<E>;
