// The element core: construction into a model, identity and proxies,
// notifications, the container link and the cross-model check.

#include "qd/zero/ModelElementImpl.hpp"

#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <boost/uuid/uuid_io.hpp>

namespace qd::zero {

namespace {

ModelImpl* modelOf(ModelElement::Builder const& builder)
{
    if (!builder.getModel()) {
        raiseFrameworkMessage("CannotCreateWithoutModel");
    }
    return builder.getModel().getImpl();
}

} // namespace

// ---------------------------------------------------------------- lifetime

boost::optional<ProxyId> const ModelElementImpl::noProxyId;

ModelElementImpl::ModelElementImpl(ModelImpl* model, Uuid const& id) : ElementImpl(id), owningModel(model)
{
    // From here the model's index counts the element, so that the class's own
    // constructor may hand out and drop handles to it without freeing it.
    if (owningModel) {
        owningModel->registerElement(*this);
    }
}

ModelElementImpl::ModelElementImpl(ModelElement::Builder const& builder, Uuid const& id)
    : ModelElementImpl(modelOf(builder), id)
{
    if (builder.orchestrator) {
        builder.orchestrator->recordCreated(builder, ModelElement(this));
    }
}

ModelElementImpl::~ModelElementImpl()
{
    // Handles released below, and by the destructors still to run, must never
    // bring the count back to zero.
    refCount.store(REFCOUNT_DELETING, std::memory_order_seq_cst);
    // Only a construction that failed gets here while still recorded: an
    // element the model or an orchestrator holds is not freed.
    if (m_orchestrator) {
        m_orchestrator->forgetElement(*this);
    }
    if (owningModel) {
        owningModel->purge(*this);
    }
}

Model ModelElementImpl::getModel() const
{
    return Model(owningModel);
}

meta::Class ModelElementImpl::getMetaClass() const
{
    return ModelElement::metaClass();
}

boost::optional<ProxyId> ModelElementImpl::getPersistentProxyId(bool create) const
{
    if (isProxy()) {
        return m_proxyIds->proxyId;
    }
    if ((!m_proxyIds || !m_proxyIds->persistentProxyId) && create) {
        // Never referenced through a proxy: its identifier is its identity.
        std::string const text = boost::uuids::to_string(uuid);
        ProxyId id;
        id.first.assign(text.begin(), text.end());
        proxyIds().persistentProxyId = std::move(id);
    }
    return m_proxyIds ? m_proxyIds->persistentProxyId : noProxyId;
}

// ---------------------------------------------------------------- notifications

void ModelElementImpl::notifyModifying(std::uint64_t index)
{
    if (!owningModel || owningModel->isRollingBack()) {
        return;
    }
    static testing::FailurePoint const failure("ModelElement::notifyModifying");
    failure.hit();
    owningModel->recordModifying(*this, index);
}

void ModelElementImpl::notifyContainerChanging()
{
    if (owningModel && !owningModel->isRollingBack()) {
        owningModel->recordContainerChanging(*this);
    }
}

void ModelElementImpl::notifyCreated()
{
    if (owningModel && !owningModel->isRollingBack()) {
        owningModel->recordCreated(*this);
    }
}

void ModelElementImpl::notifyDestroying()
{
    if (owningModel && !owningModel->isRollingBack()) {
        owningModel->recordDestroyed(*this);
    }
}

// ---------------------------------------------------------------- containment

void ModelElementImpl::basicSetContainer(ModelElementImpl* container, meta::Property const& property, std::size_t)
{
    // The position within the container is not kept: nothing reads it back.
    if (container == m_container && property == m_containmentProperty) {
        return;
    }
    notifyContainerChanging();
    testing::CollectionRecorder::record(container ? testing::CollectionEvent::ContainerSet
                                                  : testing::CollectionEvent::ContainerCleared,
                                        nullptr, this, container ? container : m_container);
    m_container = container;
    m_containmentProperty = property;
}

void ModelElementImpl::checkCompatibleModel(ModelElementImpl const* target, meta::Property const& property) const
{
    if (!target || target->isProxy() || target->owningModel == owningModel) {
        return;
    }
    // Linked models may reference each other, except through a property that
    // forbids leaving its model.
    bool const forbidden = !property.isNull() && property->isCrossModelForbidden();
    if (owningModel && owningModel->isLinkedTo(target->owningModel) && !forbidden) {
        return;
    }
    raiseFrameworkMessage("CannotCreateCrossModelAssociation");
}

} // namespace qd::zero
