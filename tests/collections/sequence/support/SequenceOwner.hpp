#pragma once
// A test element that owns two sequences of SimulationSettings the way the
// package's classes will own their lists: built with itself as owner and no
// opposite. `list` holds the Actor class's `inhabitants` property (no
// containment), `contained` its `attributes` property (a containment). It
// keeps both in step with the framework's inverse-end calls, and snapshots
// and restores `list` through change storage.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/pattern/ElementHandle.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>

namespace vel::test {

using SettingsSequence = qd::zero::ElementSequence<SimulationSettings>;

qd::zero::meta::Property const& listProperty();      // index 9, not a containment
qd::zero::meta::Property const& containedProperty(); // index 6, a containment

// A new sequence over `property`; `owner` null for a detached copy.
std::unique_ptr<SettingsSequence> makeSequence(qd::zero::ModelElementImpl* owner, bool unique,
                                               qd::zero::meta::Property const& property = listProperty());

class SequenceOwner : public pattern::ElementHandle<SequenceOwner> {
public:
    class Impl;

    SequenceOwner() noexcept = default;
    explicit SequenceOwner(Impl* impl) noexcept;

    static qd::zero::meta::Class const& metaClass();
};

class SequenceOwner::Impl : public qd::zero::ModelElement::Impl {
public:
    class Storage;
    using Handle = SequenceOwner;

    Impl(qd::zero::Model const& model, boost::uuids::uuid const& id);
    ~Impl() override;

    SettingsSequence& list() noexcept { return *m_list; }
    SettingsSequence& contained() noexcept { return *m_contained; }
    // The change record the framework handed to the first snapshot of `list`
    // since the last forgetSnapshot: the outermost open level's, which lives
    // as long as that level (inner levels end first, and their records with them).
    Storage const* firstSnapshot() const noexcept { return m_firstSnapshot; }
    void forgetSnapshot() noexcept { m_firstSnapshot = nullptr; }

    qd::zero::meta::Class getMetaClass() const override;
    void inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void inverseRemove(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property) override;
    void basicDisassociateAll() override;
    qd::zero::ModelElementImpl::Storage* createStorage() const override;
    void copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const override;
    void copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage) override;

private:
    SettingsSequence* sequenceFor(qd::zero::meta::Property const& property) noexcept;

    std::unique_ptr<SettingsSequence> m_list;
    std::unique_ptr<SettingsSequence> m_contained;
    mutable Storage const* m_firstSnapshot = nullptr;
};

// `list` as it was before its first change in a transaction; absent when it was empty.
class SequenceOwner::Impl::Storage : public qd::zero::ModelElementImpl::Storage {
public:
    using qd::zero::ModelElementImpl::Storage::Storage;

    std::unique_ptr<SettingsSequence> oldList;
};

} // namespace vel::test
