#include "qd/zero/ModelElement.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"

namespace qd::zero {

void countedAddRef(ModelElementImpl const* impl) noexcept
{
    impl->addRef();
}

void countedRelease(ModelElementImpl const* impl) noexcept
{
    impl->removeRef();
}

ModelElement::operator bool() const noexcept
{
    return m_impl && m_impl->alive;
}

meta::Class const& ModelElement::metaClass()
{
    return meta::MetaRegistry::getInstance().getElementClass();
}

meta::Class ModelElementImpl::getMetaClass() const
{
    return ModelElement::metaClass();
}

ModelElementImpl::~ModelElementImpl()
{
    refCount.store(REFCOUNT_DELETING);
}

void ModelElementImpl::notifyCreated()
{
    if (owningModel) {
        owningModel->recordCreated(*this);
    }
}

void ModelElementImpl::notifyDestroying()
{
    if (owningModel) {
        owningModel->recordDestroyed(*this);
    }
}

void ModelElementImpl::doDestroy(bool, bool) {}

void ModelElementImpl::basicDisassociateAll() {}

void ModelElementImpl::destroy()
{
    if (!alive) {
        return;
    }
    // Keep the element alive while it takes itself down, and group the whole
    // destruction so that a failure half-way leaves it as it was.
    ModelElement self(this);
    Model model = getModel();
    if (!model) {
        doDestroy(true, false);
        alive = false;
        return;
    }
    Transaction transaction = model->beginTransaction(true);
    doDestroy(true, false);
    notifyDestroying();
    alive = false;
    transaction.commit();
}

} // namespace qd::zero
