#pragma once
// A value property (text, real, boolean, enumeration): its descriptor and its
// setter.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/FieldProperty.hpp"
#include "model/pattern/PropertyList.hpp"
#include "model/pattern/ProxyGuard.hpp"
#include "model/pattern/Transactions.hpp"
#include "model/pattern/ValueKinds.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "values/value/PropertyValue.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstddef>

namespace vel::pattern {

// Kind: TextKind, RealKind, BooleanKind or EnumerationKind<E>. The fields are
// pointers to the property's data members of Impl, Impl::Storage and
// Impl::BuilderImpl; Setter is the public setter that reflection writes through.
template <class KindT, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField,
          auto Setter>
struct ValueProperty : FieldProperty<Index, MetaMember, ImplField, StorageField, BuilderField> {
    using FieldProperty<Index, MetaMember, ImplField, StorageField, BuilderField>::meta;
    using Kind = KindT;
    using Field = typename Kind::Field;
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

    static constexpr BuildPhase buildPhase = BuildPhase::Values;

    // A value property always has a value, also at its initial one.
    template <class ImplT>
    static bool has(ImplT const&) noexcept
    {
        return true;
    }

    template <class ImplT>
    static qd::zero::Value read(ImplT const& impl, Tag const&)
    {
        return qd::zero::makePropertyValue(meta(), impl.*ImplField);
    }

    // A Value without payload writes the kind's zero (for an enumeration the
    // value 0, which names no literal).
    template <class ImplT>
    static void write(ImplT& impl, qd::zero::Value const& value, Tag const&)
    {
        (impl.*Setter)(value.getValue<Field>());
    }

    template <class ImplT, class StorageT>
    static bool unchanged(ImplT const& impl, StorageT const& storage)
    {
        return Kind::same(storage.*StorageField, impl.*ImplField);
    }

    template <class StorageT>
    static qd::zero::Value oldValue(StorageT const& storage)
    {
        return qd::zero::makePropertyValue(meta(), storage.*StorageField);
    }

    // The Value is read (and checked) before anything is stored.
    template <class BuilderImplT>
    static bool take(BuilderImplT& values, qd::zero::Value const& value)
    {
        values.*BuilderField = value.getValue<Field>();
        return true;
    }

    template <class ImplT, class BuilderImplT>
    static void build(ImplT& impl, BuilderImplT const& values)
    {
        impl.*ImplField = recordedValue<ValueProperty>(values);
    }
};

// The setter of a value property: refuses a proxy, does nothing when the
// value is the same by the kind's equality, else notifies and stores in one
// transaction of its own.
template <class P, class ImplT>
void setValueProperty(ImplT& impl, typename P::Kind::Parameter value)
{
    refuseProxy(impl);
    if (P::Kind::same(impl.*P::implField, value)) {
        return;
    }
    qd::zero::Transaction transaction = openTransaction(impl);
    impl.notifyModifying(P::index);
    impl.*P::implField = value;
    transaction.commit();
}

} // namespace vel::pattern
