#pragma once
// The implementation object every element derives from: model membership,
// notifications and destruction.

#include "qd/zero/ElementImpl.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"

namespace qd::zero {

namespace meta {
class Class;
}

class ModelElementImpl : public ElementImpl {
public:
    // A counted handle of the model the element belongs to; empty once the model is gone.
    Model getModel() const noexcept { return Model(owningModel); }

    virtual meta::Class getMetaClass() const;

    // Destroys the element in a transaction of its own; nothing happens to an
    // element that is already destroyed.
    void destroy();

    // Reports the element as new to the model's open transaction.
    void notifyCreated();
    virtual void notifyDestroying();

    // The model, raw: the model owns its elements, not the other way round.
    ModelImpl* owningModel;

protected:
    ModelElementImpl(ModelImpl* model, Uuid const& id) noexcept : ElementImpl(id), owningModel(model) {}
    ~ModelElementImpl() override;

    // The class-specific part of destruction: take down what the element owns.
    virtual void doDestroy(bool recursive, bool keepProxies);

    // Drops every reference the element holds to other elements; called when
    // the model goes away, so that reference cycles do not outlive it.
    virtual void basicDisassociateAll();

    friend class ModelImpl;
};

} // namespace qd::zero
