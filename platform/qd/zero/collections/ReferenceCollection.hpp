#pragma once
// The abstract base of every collection of element references.
//
// The framework supplies the four members that ask the model
// (checkCompatibleModel, isComposite, resolveProxy, peekResolveProxy;
// ReferenceCollection.cpp). The library's defaults are the inline bodies
// below: they are compiled into whoever instantiates a family, while the
// class's virtual table stays with the framework's destructor.

#include "qd/zero/ExactCast.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/collections/GenericCollectionInterface.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <memory>
#include <stdexcept>
#include <vector>

namespace qd::zero {

namespace meta {
class PropertyImpl;
}

class ReferenceCollection : public AbstractOwnedCollection {
public:
    // Deletes the adaptor; the framework part follows.
    ~ReferenceCollection() override;

    // ---- virtual operations, in slot order ---------------------------------
    // getCollectionType and empty: the families'.
    // Runs basicCopyValues with `other`; a collection that holds no element
    // references is refused (std::invalid_argument), and the family refuses
    // one of another family or element class.
    void copyContents(AbstractOwnedCollection const& other) override
    {
        auto const* source = castLike<ReferenceCollection>(other, *this);
        if (!source) {
            throw std::invalid_argument("copyContents from a collection that holds no element references");
        }
        basicCopyValues(*source);
    }
    // Forwarded to the adaptor.
    virtual void genericAdd(ModelElement const& element) { genericInterface->genericAdd(element); }
    virtual void genericRemove(ModelElement const& element) { genericInterface->genericRemove(element); }
    // The stored elements, proxies left out.
    virtual std::vector<ModelElement> getAllValues() const = 0;
    // getAllValues; families that keep proxies apart add them.
    virtual std::vector<ModelElement> getAllValuesAndProxies() const { return getAllValues(); }
    // Never null after construction; the collection keeps ownership.
    virtual GenericCollectionInterface* getGenericInterface() const { return genericInterface.get(); }
    // The framework resolved a proxy this collection holds: store `resolved` in its place.
    virtual void replaceProxy(ModelElement const& resolved, unsigned long index) = 0;
    virtual void resolveAll() = 0;
    // Only the proxies whose identity names no other model.
    virtual void resolveLocal() = 0;
    // The basic operations change only this collection, never another end.
    virtual void basicAdd(ModelElement const& element) = 0;
    // A proxy is stored like any element; the proxy-table families file it apart.
    virtual void basicAddWithProxy(ModelElement const& element) { basicAdd(element); }
    virtual void basicRemove(ModelElement const& element) = 0;
    virtual void basicClear() = 0;
    virtual void basicCopyValues(ReferenceCollection const& other) = 0;
    // Replaces a proxy that already resolves to `target`, and says whether there was one.
    virtual bool basicContainsProxyTo(ModelElement const& target) = 0;

    // ---- the framework's members -------------------------------------------
    // Raises unless `element` may be referenced from the owner's model through
    // the collection's property; without an owner everything is allowed.
    void checkCompatibleModel(ModelElementImpl const* element) const;
    // Whether the collection's property contains its members.
    bool isComposite() const noexcept;
    // What `proxy` stands for, through the owner's model, or through the
    // proxy's own model for a collection without owner; the proxy itself when
    // there is no model to ask. The result may be empty, dead or still a proxy.
    ModelElement resolveProxy(ModelElement const& proxy) const;
    // The same answer from what the framework already holds.
    ModelElement peekResolveProxy(ModelElement const& proxy) const;

    // The property at the other end of a two-way reference; null for a
    // one-way reference (every collection of the scenario model). Raw, never counted.
    meta::PropertyImpl* opposite;
    // The adaptor, installed by the family constructor.
    std::unique_ptr<GenericCollectionInterface> genericInterface;

protected:
    ReferenceCollection(ModelElementImpl* owner, meta::PropertyImpl* property, meta::PropertyImpl* opposite);
};

} // namespace qd::zero
