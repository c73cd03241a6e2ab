/*
 * Keeps one element's map in step with the framework. Inverse-end calls add to the live map or
 * remove from it, and change storage takes a copy of it and later writes that copy back. These
 * paths act on the map only for the property that itemsProperty returns. The live map and its
 * copies come from the same factory, so both are keyed by name.
 */
#include "tests/collections/map/support/MapOwner.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "model/pattern/Creation.hpp"

#include "qd/zero/meta/Property.hpp"

#include <functional>

namespace vel::test {

qd::zero::meta::Property const& itemsProperty()
{
    return MetaPackageKor_datamodel::getInstance()->m_Actor_attributes;
}

std::unique_ptr<KeyedMap> makeKeyedMap(qd::zero::ModelElementImpl* owner)
{
    return std::make_unique<KeyedMap>(qd::zero::ModelElement::CollectionPrivateTag(),
                                      std::mem_fn(&Keyed::Impl::getName), owner, itemsProperty().getImpl(), nullptr);
}

MapOwner::MapOwner(Impl* impl) noexcept : ElementHandle(impl) {}

qd::zero::meta::Class const& MapOwner::metaClass()
{
    return MetaPackageKor_datamodel::getInstance()->m_ActorClass;
}

MapOwner::Impl::Impl(qd::zero::Model const& model, boost::uuids::uuid const& id)
    : qd::zero::ModelElement::Impl(model.getImpl(), id), m_items(makeKeyedMap(this))
{
}

MapOwner::Impl::~Impl()
{
    // Releasing the map here, after the marking, lets it go while the Impl is whole; left to
    // member destruction it would go only after this body.
    pattern::markDeleting(*this);
    m_items.reset();
}

qd::zero::meta::Class MapOwner::Impl::getMetaClass() const { return MapOwner::metaClass(); }

void MapOwner::Impl::inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    if (property == itemsProperty()) {
        // Storage holds the map as it was before its first change, so the notice has to precede
        // the add.
        notifyModifying(property->getIndex());
        _basicAdd(m_items.get(), element);
    }
}

void MapOwner::Impl::inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    if (property == itemsProperty()) {
        _basicRemove(m_items.get(), element);
    }
}

void MapOwner::Impl::basicDisassociateAll() { _basicClear(m_items.get()); }

qd::zero::ModelElementImpl::Storage* MapOwner::Impl::createStorage() const
{
    // One bit per property index of the borrowed class, and bit 0.
    return new Storage(identifier(), getModel(), getMetaClass(), 12);
}

void MapOwner::Impl::copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const
{
    if (index != itemsProperty()->getIndex()) {
        return ModelElementImpl::copyValue(storage, index);
    }
    if (m_items->empty()) {
        return; // an absent copy stands for the empty map
    }
    std::unique_ptr<KeyedMap> copy = makeKeyedMap(nullptr);
    copy->basicCopyValues(*m_items);
    static_cast<Storage*>(storage)->oldItems = std::move(copy);
}

void MapOwner::Impl::copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage)
{
    auto* const own = static_cast<Storage*>(storage);
    std::size_t const index = itemsProperty()->getIndex();
    // The size check comes first, so test is not asked for an index beyond the bits. A clear bit
    // leaves the live map as it is; with the bit set, a null oldItems stands for a map that was
    // empty when copied.
    if (index < own->bits.size() && own->bits.test(index)) {
        _basicCopyValues(m_items.get(), own->oldItems.get());
    }
    ModelElementImpl::copyStateFromStorage(storage);
}

} // namespace vel::test
