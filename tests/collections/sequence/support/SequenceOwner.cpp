/*
 * Backs a test element whose two sequences borrow properties of the Actor class, so that calls
 * naming a property can be routed to the matching sequence. Inverse calls look the sequence up by
 * property and change it through the framework's basic entries. Change storage works in two steps:
 * copyValue puts a detached copy of the list into the storage that createStorage made, and
 * copyStateFromStorage copies it back if the list's bit is set. Other property indexes are left to
 * the base class.
 */
#include "tests/collections/sequence/support/SequenceOwner.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "model/pattern/Creation.hpp"

#include "qd/zero/meta/Property.hpp"

namespace vel::test {

qd::zero::meta::Property const& listProperty()
{
    return MetaPackageKor_datamodel::getInstance()->m_Actor_inhabitants;
}

qd::zero::meta::Property const& containedProperty()
{
    return MetaPackageKor_datamodel::getInstance()->m_Actor_attributes;
}

std::unique_ptr<SettingsSequence> makeSequence(qd::zero::ModelElementImpl* owner, bool unique,
                                               qd::zero::meta::Property const& property)
{
    return std::make_unique<SettingsSequence>(qd::zero::ModelElement::CollectionPrivateTag(), owner, unique,
                                              property.getImpl(), nullptr);
}

SequenceOwner::SequenceOwner(Impl* impl) noexcept : ElementHandle(impl) {}

qd::zero::meta::Class const& SequenceOwner::metaClass()
{
    return MetaPackageKor_datamodel::getInstance()->m_ActorClass;
}

// Both sequences take this object as owner while it is still being built. Neither is unique, so
// the same element may occur twice.
SequenceOwner::Impl::Impl(qd::zero::Model const& model, boost::uuids::uuid const& id)
    : qd::zero::ModelElement::Impl(model.getImpl(), id),
      m_list(makeSequence(this, false)),
      m_contained(makeSequence(this, false, containedProperty()))
{
}

SequenceOwner::Impl::~Impl()
{
    // The mark is set while both sequences still exist. They are then released in the reverse of
    // the order in which they were built.
    pattern::markDeleting(*this);
    m_contained.reset();
    m_list.reset();
}

qd::zero::meta::Class SequenceOwner::Impl::getMetaClass() const { return SequenceOwner::metaClass(); }

// Answers null for a property that is neither of the two; inverseAdd then does nothing.
SettingsSequence* SequenceOwner::Impl::sequenceFor(qd::zero::meta::Property const& property) noexcept
{
    if (property == listProperty()) {
        return m_list.get();
    }
    if (property == containedProperty()) {
        return m_contained.get();
    }
    return nullptr;
}

void SequenceOwner::Impl::inverseAdd(qd::zero::ModelElement const& element, qd::zero::meta::Property const& property)
{
    if (SettingsSequence* const sequence = sequenceFor(property)) {
        // Sent before the add, while the sequence still has its old contents.
        notifyModifying(property->getIndex());
        _basicAdd(sequence, element);
    }
}

void SequenceOwner::Impl::inverseRemove(qd::zero::ModelElement const& element,
                                        qd::zero::meta::Property const& property)
{
    _basicRemove(sequenceFor(property), element);
}

void SequenceOwner::Impl::basicDisassociateAll()
{
    _basicClear(m_list.get());
    _basicClear(m_contained.get());
}

qd::zero::ModelElementImpl::Storage* SequenceOwner::Impl::createStorage() const
{
    // One bit per property index of the borrowed class, and bit 0.
    return new Storage(identifier(), getModel(), getMetaClass(), 12);
}

void SequenceOwner::Impl::copyValue(qd::zero::ModelElementImpl::Storage* storage, std::uint64_t index) const
{
    if (index != listProperty()->getIndex()) {
        return ModelElementImpl::copyValue(storage, index);
    }
    // The cast relies on createStorage, which makes this derived Storage for the element.
    auto* const own = static_cast<Storage*>(storage);
    // Noted before the check for an empty list, so a snapshot that stores no copy still counts as
    // the first one.
    if (!m_firstSnapshot) {
        m_firstSnapshot = own;
    }
    if (m_list->empty()) {
        return; // an absent copy stands for the empty list
    }
    std::unique_ptr<SettingsSequence> copy = makeSequence(nullptr, false);
    copy->basicCopyValues(*m_list);
    own->oldList = std::move(copy);
}

void SequenceOwner::Impl::copyStateFromStorage(qd::zero::ModelElementImpl::Storage* storage)
{
    auto const* const own = static_cast<Storage const*>(storage);
    std::size_t const index = listProperty()->getIndex();
    // The bit is needed because a null oldList is ambiguous by itself: with the bit set it means
    // the list was empty and has to become so again, without it the list was not snapshotted and
    // stays as it is.
    if (index < own->bits.size() && own->bits.test(index)) {
        _basicCopyValues(m_list.get(), own->oldList.get());
    }
    ModelElementImpl::copyStateFromStorage(storage);
}

} // namespace vel::test
