#pragma once
// A small element that owns one ProbeSet of SimulationSettings, with the
// change storage an element class gives its collections: a detached copy taken
// at the first `modifying` in a transaction level, copied back on undo. It
// also answers the container's inverseRemove, as a containment owner must.

#include "tests/collections/base/support/ProbeSet.hpp"

#include "model/SimulationSettings.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <cstdint>
#include <memory>

namespace vel::test {

using SettingsSet = ProbeSet<vel::SimulationSettings>;

class Bag final : public qd::zero::ModelElementImpl {
public:
    class Storage;

    // A new bag in `model` whose items are held under `property` (index 1).
    static qd::zero::ElementHandle<Bag> create(qd::zero::Model const& model, qd::zero::meta::Property const& property)
    {
        return qd::zero::ElementHandle<Bag>(new Bag(model, property));
    }

    SettingsSet items;

    ModelElementImpl::Storage* createStorage() const override;
    void copyValue(ModelElementImpl::Storage* storage, std::uint64_t index) const override;
    void copyStateFromStorage(ModelElementImpl::Storage* storage) override;
    void inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void basicDisassociateAll() override { _basicClear(&items); }

private:
    Bag(qd::zero::Model const& model, qd::zero::meta::Property const& property)
        : ModelElementImpl(model.getImpl(), qd::zero::generateNewUuid()), items(this, property)
    {
    }
};

class Bag::Storage final : public ModelElementImpl::Storage {
public:
    using ModelElementImpl::Storage::Storage;
    // Absent: the items were not snapshotted in this level.
    std::unique_ptr<SettingsSet> oldItems;
};

inline qd::zero::ModelElementImpl::Storage* Bag::createStorage() const
{
    return new Storage(uuid, getModel(), getMetaClass(), 2);
}

inline void Bag::copyValue(ModelElementImpl::Storage* storage, std::uint64_t index) const
{
    if (index != 1) {
        ModelElementImpl::copyValue(storage, index);
        return;
    }
    auto& own = static_cast<Storage&>(*storage);
    own.oldItems = std::make_unique<SettingsSet>(nullptr, items.getCollectionProperty());
    const_cast<Bag*>(this)->_basicCopyValues(own.oldItems.get(), &items);
}

inline void Bag::copyStateFromStorage(ModelElementImpl::Storage* storage)
{
    auto& own = static_cast<Storage&>(*storage);
    if (own.bits.size() > 1 && own.bits.test(1)) {
        _basicCopyValues(&items, own.oldItems.get());
    }
    ModelElementImpl::copyStateFromStorage(storage);
}

inline void Bag::inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    if (property == items.getCollectionProperty()) {
        notifyModifying(1);
        _basicAdd(&items, element);
    }
}

inline void Bag::inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    if (property == items.getCollectionProperty()) {
        _basicRemove(&items, element);
    }
}

} // namespace vel::test
