#pragma once
// A test element that owns a name-keyed map of Keyed elements the way the
// package's classes will own theirs: built with itself as owner, the Actor
// class's `attributes` property (a containment keyed by name) and no
// opposite; it keeps the map in step with the framework's inverse-end calls
// and snapshots and restores it through change storage.

#include "collections/map/ElementMap.hpp"
#include "model/pattern/ElementHandle.hpp"
#include "tests/collections/map/support/KeyedElement.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vel::test {

using KeyedMap = qd::zero::ElementMap<std::u16string, Keyed>;

// The property the owner's map holds.
qd::zero::meta::Property const& itemsProperty();

// A new map of Keyed elements keyed by name; `owner` null for a detached copy.
std::unique_ptr<KeyedMap> makeKeyedMap(qd::zero::ModelElementImpl* owner);

class MapOwner : public pattern::ElementHandle<MapOwner> {
public:
    class Impl;

    MapOwner() noexcept = default;
    explicit MapOwner(Impl* impl) noexcept;

    static qd::zero::meta::Class const& metaClass();
};

class MapOwner::Impl : public qd::zero::ModelElement::Impl {
public:
    class Storage;
    using Handle = MapOwner;

    Impl(qd::zero::Model const& model, boost::uuids::uuid const& id);
    ~Impl() override;

    KeyedMap& items() noexcept { return *m_items; }

    qd::zero::meta::Class getMetaClass() const override;
    void inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void basicDisassociateAll() override;
    qd::zero::ModelElementImpl::Storage* createStorage() const override;
    void copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const override;
    void copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage) override;

private:
    std::unique_ptr<KeyedMap> m_items;
};

// The map as it was before its first change in a transaction; absent when it was empty.
class MapOwner::Impl::Storage : public qd::zero::ModelElementImpl::Storage {
public:
    using qd::zero::ModelElementImpl::Storage::Storage;

    std::unique_ptr<KeyedMap> oldItems;
};

} // namespace vel::test
