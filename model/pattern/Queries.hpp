#pragma once
// The query handle types of the element classes: class level (a static
// accessor per property) and instance level (the members of Constrainables).

#include "qd/zero/query/Query.hpp"
#include "values/query/ClassLevel.hpp"
#include "values/query/Constrainable.hpp"

namespace vel::pattern {

template <class T, class Owner>
using ClassValueQuery =
    qd::zero::query::ConstrainableWithAttachment<T, qd::zero::query::MetaclassAttachment<Owner>, false, void>;

template <class Target, class Owner>
using ClassRelationQuery =
    qd::zero::query::ConstrainableRelationWithAttachment<Target, qd::zero::query::MetaclassAttachment<Owner>>;

template <class T>
using InstanceValueQuery = qd::zero::query::ConstrainableWithAttachment<T, qd::zero::query::InstanceAttachment, false, void>;

template <class Target>
using InstanceRelationQuery = qd::zero::query::ConstrainableRelationWithAttachment<Target, qd::zero::query::InstanceAttachment>;

} // namespace vel::pattern
