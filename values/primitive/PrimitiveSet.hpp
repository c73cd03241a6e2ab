#pragma once
// The set of enumeration values behind an enumeration-typed property that is
// not ordered. It holds each value once, ascending by numeric value (signed).
// Unlike a unique sequence, its edits always run their Operation, also when
// nothing changes (adding a value it holds, erasing one it lacks). A set has
// no type-erased adaptor.
//
//     PrimitiveSet<vel::SimulationMode> modes(ModelElement::CollectionPrivateTag(), owner, property);
//     modes.genericAdd(value);
//     modes.erase(vel::SimulationMode::Accelerated);

#include "values/primitive/PrimitiveCollection.hpp"

#include "qd/zero/ModelElement.hpp"

#include <set>

namespace qd::zero {

template <class E, class C>
class PrimitiveSetBase : public PrimitiveCollection<E, C> {
    using Base = PrimitiveCollection<E, C>;

public:
    std::vector<Value> getAllValues() const override { return Base::getAllValues(); }

    void insert(E const& value)
    {
        E const entering = value;
        bracket::mutate(*this, [&] { this->values.insert(entering); });
    }

    void erase(E const& value)
    {
        E const leaving = value;
        bracket::mutate(*this, [&] { this->values.erase(leaving); });
    }

    bool contains(E const& value) const { return this->values.find(value) != this->values.end(); }

    void genericAdd(Value const& value) override { insert(Base::Element::fromValue(value)); }
    void genericRemove(Value const& value) override { erase(Base::Element::fromValue(value)); }
    int getKind() const override { return AbstractPrimitiveCollection::SetKind; }

protected:
    using Base::Base;
};

template <class E>
class PrimitiveSet final : public PrimitiveSetBase<E, std::set<E>> {
public:
    // `owner` is raw (it outlives the set) and null for a change-storage copy.
    PrimitiveSet(ModelElement::CollectionPrivateTag, ModelElementImpl* owner, meta::PropertyImpl* property) noexcept
        : PrimitiveSetBase<E, std::set<E>>(owner, property)
    {
    }
};

} // namespace qd::zero
