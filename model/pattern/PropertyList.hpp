#pragma once
// A class's own properties as a compile-time list of descriptors in field
// order, and the three ways the shared operations walk it.
//
// A descriptor (ValueProperty, SingleReference, ReferenceList, ContainmentMap,
// IntegerList) carries `index` (the 1-based property index), `meta()` (the property
// handle) and `buildPhase`, and answers for its kind whichever of these it
// handles; the loops ask a descriptor only for what it has, and hand the
// rest to the framework:
//
//   has(impl)  read(impl, tag)  write(impl, value, tag)
//   snapshot(impl, storage)  restore(impl, storage)  unchanged(impl, storage)  oldValue(storage)
//   take(builderImpl, value)  takeChild(builderImpl, child)  build(impl, builderImpl)  cascade(impl, builderImpl)
//   inverseAdd(impl, element)  inverseRemove(impl, element)  inverseContainsProxyTo(impl, element)
//   disassociateIncoming(impl)  basicDisassociate(impl)  dropForProxies(impl)
//   create(impl)  destroyMembers(impl, recursive, keepProxies)  collection(impl)
//
// Adding a kind of property is adding a descriptor with these members.

#include "qd/zero/meta/Handles.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vel::pattern {

// The order in which the constructor from a builder fills the fields.
enum class BuildPhase {
    Values,           // value properties, from the builder's getters
    SingleReferences, // through their public setters, in index order
    ReferenceLists,
    IntegerList,
    Contained, // containment maps: their children come after the creation is reported
};

// The class and type a pointer to data member points into.
template <auto Member>
struct MemberOf;

template <class C, class T, T C::* Member>
struct MemberOf<Member> {
    using Class = C;
    using Type = T;
};

// A handle member of a metamodel package, for example &MetaPackageKor_datamodel::m_Actor_type;
// the first use builds that package.
template <auto Member>
auto const& metaHandle()
{
    return MemberOf<Member>::Class::getInstance()->*Member;
}

template <class... Ps>
struct PropertyList {
    static constexpr std::size_t size = sizeof...(Ps);

    // f(std::type_identity<P>{}) for every descriptor, in field order.
    template <class F>
    static void forEach(F&& f)
    {
        (f(std::type_identity<Ps>{}), ...);
    }

    // f(std::type_identity<P>{}) for the descriptor of `property`, matched by
    // the identity of its meta handle. False when `property` is not an own
    // property or f answers false (the descriptor does not handle the call).
    template <class F>
    static bool forProperty(qd::zero::meta::Property const& property, F&& f)
    {
        auto const* wanted = property.getImpl();
        return wanted && ((Ps::meta().getImpl() == wanted && f(std::type_identity<Ps>{})) || ...);
    }

    // What f(std::type_identity<P>{}) gives for the descriptor of `property`,
    // else what otherwise() gives. The answer is built in place: a Value made
    // by a descriptor is never copied or moved on its way out.
    template <class R, class F, class Otherwise>
    static R select(qd::zero::meta::Property const& property, F&& f, Otherwise&& otherwise)
    {
        return selectFrom<R, Ps...>(property.getImpl(), f, otherwise);
    }

    // The same for the descriptor whose property index is `index`.
    template <class F>
    static bool forIndex(std::uint64_t index, F&& f)
    {
        return ((Ps::index == index && f(std::type_identity<Ps>{})) || ...);
    }

private:
    template <class R, class... Candidates, class F, class Otherwise>
        requires(sizeof...(Candidates) == 0)
    static R selectFrom(void const*, F&, Otherwise& otherwise)
    {
        return otherwise();
    }

    template <class R, class First, class... Rest, class F, class Otherwise>
    static R selectFrom(void const* wanted, F& f, Otherwise& otherwise)
    {
        if (wanted && First::meta().getImpl() == wanted) {
            return f(std::type_identity<First>{});
        }
        return selectFrom<R, Rest...>(wanted, f, otherwise);
    }
};

} // namespace vel::pattern
