// How an element is taken down: one transaction around the whole of it, so
// that a failure anywhere leaves the element and its neighbours as they were.

#include "qd/zero/ModelElementImpl.hpp"

namespace qd::zero {

void ModelElementImpl::destroy()
{
    destroyRecursively(true, false, false);
}

void ModelElementImpl::destroyRecursively(bool recursive, bool keepContainer, bool keepProxies)
{
    if (!alive) {
        return;
    }
    auto takeDown = [&] {
        if (!keepContainer && m_container) {
            // The container forgets the element before the element forgets it.
            ModelElementImpl* container = m_container;
            meta::Property const property = m_containmentProperty;
            container->inverseRemove(ModelElement(this), property);
            basicSetContainer(nullptr, meta::Property(), NO_INDEX);
        }
        // A proxy holds no references of its own to drop.
        if (!isProxy()) {
            disassociateIncoming();
        }
        doDestroy(recursive, keepProxies);
        invalidate();
        notifyDestroying();
        alive = false;
    };

    // Keeps the element while it takes itself down.
    ModelElement self(this);
    Model model = getModel();
    if (!model) {
        takeDown(); // no model, no transaction: nothing to undo with
        return;
    }
    Transaction transaction = model->beginTransaction(true);
    takeDown();
    transaction.commit();
}

} // namespace qd::zero
