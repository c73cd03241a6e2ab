#pragma once
// The names of the query handle types of the element classes: class level (a
// static accessor per property) and instance level (the members of
// Constrainables). Declared only, so that a class handle header can return
// them by reference without pulling in the query machinery; Queries.hpp
// defines them.

#include <string>

namespace qd::zero::query {

template <class C>
struct MetaclassAttachment;
class InstanceAttachment;
template <class T, class Attachment, bool Optional, class Enable>
class ConstrainableWithAttachment;
template <class T, class Attachment>
class ConstrainableRelationWithAttachment;

} // namespace qd::zero::query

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
