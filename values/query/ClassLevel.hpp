#pragma once
// The class-level query handle behind a static accessor: built on the first
// call from a property handle of a metamodel package, then the same object on
// every call until the library is unloaded. A generated accessor is one line:
//
//     qd::zero::query::ConstrainableWithAttachment<double, qd::zero::query::MetaclassAttachment<SimulationSettings>,
//                                                  false, void> const&
//     SimulationSettings::stopTime()
//     {
//         return qd::zero::query::classLevel<
//             qd::zero::query::ConstrainableWithAttachment<double,
//                 qd::zero::query::MetaclassAttachment<SimulationSettings>, false, void>,
//             &MetaPackageKor_datamodel::m_SimulationSettings_stopTime>();
//     }
//
// `Member` names a meta::Property member of a package class P with a static
// `P* getInstance()` (the first use builds the metamodel); each (Handle,
// Member) pair has its own handle, holding one reference to the property.

#include "qd/zero/meta/Handles.hpp"
#include "values/query/Constrainable.hpp"

#include <type_traits>

namespace qd::zero::query {

namespace detail {

template <class Member>
struct PackageOf;

template <class P>
struct PackageOf<meta::Property P::*> {
    using type = P;
};

} // namespace detail

template <class Handle, auto Member>
Handle const& classLevel()
{
    using Package = typename detail::PackageOf<decltype(Member)>::type;
    using Attachment = typename Handle::AttachmentType;
    static_assert(std::is_default_constructible_v<Attachment>, "a class-level handle has a class attachment");
    // Thread-safe one-time initialisation; a throw leaves the static unbuilt,
    // so the next call tries again. Destroyed at unload like any static.
    static Handle const handle(Attachment(), Package::getInstance()->*Member);
    return handle;
}

} // namespace qd::zero::query
