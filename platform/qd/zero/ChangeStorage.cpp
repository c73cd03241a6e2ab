/*
 * Implements the base record of what an element was before a change: the bits of changed
 * properties and the former container. The container part can be set, withdrawn when the element
 * is back where it started, or emptied with the rest for reuse.
 */
#include "qd/zero/ModelElementImpl.hpp"

#include <typeinfo>

namespace qd::zero {

ModelElementImpl::Storage::Storage(Uuid const& id, Model const& model, meta::Class const& metaClass,
                                   std::size_t bitCount)
    : id(id), model(model), metaClass(metaClass), bits(bitCount)
{
}

ModelElementImpl::Storage::~Storage() = default;

void ModelElementImpl::Storage::setOldContainer(ModelElementImpl* container, meta::Property const& property)
{
    oldContainer = ModelElement(container);
    oldContainmentProperty = property;
    // The flag tells "had no container" (recorded, with an empty handle) from "container not
    // recorded".
    containerRecorded = true;
}

void ModelElementImpl::Storage::revertUnchanged(ModelElementImpl& element)
{
    // Both must match: an element back in the same container but under another property still
    // counts as moved.
    if (containerRecorded && oldContainer.getImpl() == element.getContainer()
        && oldContainmentProperty == element.getContainmentProperty()) {
        containerRecorded = false;
        oldContainer.reset();
        oldContainmentProperty = meta::Property();
    }
}

bool ModelElementImpl::Storage::clearForReuse() noexcept
{
    // A derived record may hold old values that cannot be cleared from here, so only an exact
    // Storage is reused; others are left untouched.
    if (typeid(*this) != typeid(Storage)) {
        return false;
    }
    clearFrameworkRecord();
    return true;
}

void ModelElementImpl::Storage::clearFrameworkRecord() noexcept
{
    bits.reset();
    containerRecorded = false;
    oldContainer.reset();
    oldContainmentProperty = meta::Property();
}

Value ModelElementImpl::Storage::getOldValue(meta::Property const&, ReflectionPrivateTag const&) const
{
    return Value();
}

ModelElementImpl::Changes::Changes(Uuid const& id, Model const& model, meta::Class const& metaClass,
                                   std::size_t propertyCount)
    : id(id), model(model), metaClass(metaClass), propertyCount(propertyCount)
{
}

ModelElementImpl::Changes::~Changes() = default;

} // namespace qd::zero
