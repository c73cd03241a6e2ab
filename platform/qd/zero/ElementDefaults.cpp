// The framework's side of the element operations that classes override: what
// holds for a property a class does not own, and for the framework's own state.

#include "qd/zero/ModelElementImpl.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"

#include <stdexcept>
#include <string>

namespace qd::zero {

ModelElementImpl::ReflectionPrivateTag const ModelElementImpl::ReflectionPrivateTag::IN_MEMORY_ONLY{};
ModelElementImpl::ReflectionPrivateTag const ModelElementImpl::ReflectionPrivateTag::NO_PROXY_RESOLVE{};
ModelElementImpl::ReflectionPrivateTag const ModelElementImpl::ReflectionPrivateTag::PUBLIC_ACCESS{};

namespace {

std::string nameOf(meta::Property const& property)
{
    return property.isNull() ? std::string("(no property)") : kq::i18n::ustring_to_utf8(property->getName());
}

} // namespace

// ---------------------------------------------------------------- reflection

bool ModelElementImpl::hasPropertyValue(meta::Property const&, ReflectionPrivateTag const&) const
{
    return false;
}

Value ModelElementImpl::getPropertyValue(meta::Property const&, ReflectionPrivateTag const&) const
{
    return Value();
}

void ModelElementImpl::setPropertyValue(meta::Property const& property, Value const&, ReflectionPrivateTag const&)
{
    meta::Class const cls = getMetaClass();
    std::string const className = cls.isNull() ? std::string("?") : kq::i18n::ustring_to_utf8(cls->getQualifiedName());
    throw std::invalid_argument("qd::zero: an element of class " + className + " has no property " + nameOf(property)
                                + " to set");
}

meta::Property ModelElementImpl::getPropertyByIndex(std::uint64_t) const
{
    return meta::Property();
}

// ---------------------------------------------------------------- other ends

void ModelElementImpl::inverseAdd(ModelElement const&, meta::Property const&) {}

void ModelElementImpl::inverseRemove(ModelElement const&, meta::Property const&) {}

bool ModelElementImpl::inverseContainsProxyTo(ModelElement const&, meta::Property const&) const
{
    return false;
}

void ModelElementImpl::disassociateIncoming() {}

void ModelElementImpl::convertReferencesToProxies(bool, boost::optional<ProxyId> const&) {}

void ModelElementImpl::basicDisassociateAll() {}

void ModelElementImpl::doDestroy(bool, bool) {}

// Nothing of the framework's own is kept for an element that another layer could hold on to.
void ModelElementImpl::invalidate() {}

// ---------------------------------------------------------------- change storage

ModelElementImpl::Changes* ModelElementImpl::createChanges() const
{
    return new Changes(uuid, getModel(), getMetaClass(), 0);
}

ModelElementImpl::Storage* ModelElementImpl::createStorage() const
{
    // Bit 0 only: the framework's own state is the container, recorded apart.
    return new Storage(uuid, getModel(), getMetaClass(), 1);
}

void ModelElementImpl::copyValue(Storage*, std::uint64_t) const {}

void ModelElementImpl::copyStateFromStorage(Storage* storage)
{
    if (storage && storage->containerRecorded) {
        m_container = storage->oldContainer.getImpl();
        m_containmentProperty = storage->oldContainmentProperty;
    }
}

} // namespace qd::zero
