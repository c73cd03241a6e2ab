// The framework's members of a reference collection: the answers that need
// the owner's model, and the destructor, which anchors the virtual table.

#include "qd/zero/collections/ReferenceCollection.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"
#include "qd/zero/testing/ResolutionHook.hpp"

namespace qd::zero {

using testing::CollectionEvent;
using testing::CollectionRecorder;

ReferenceCollection::ReferenceCollection(ModelElementImpl* owner, meta::PropertyImpl* property,
                                         meta::PropertyImpl* opposite)
    : AbstractOwnedCollection(owner, meta::Property(property)), opposite(opposite)
{
}

ReferenceCollection::~ReferenceCollection() = default;

void ReferenceCollection::checkCompatibleModel(ModelElementImpl const* element) const
{
    // A detached copy belongs to no model: nothing to be compatible with.
    if (owner) {
        owner->checkCompatibleModel(element, collectionProperty);
    }
}

bool ReferenceCollection::isComposite() const noexcept
{
    return !collectionProperty.isNull() && collectionProperty->isContainment();
}

namespace {

// The model that answers for `proxy`, and the element it answers from.
struct Resolver {
    ModelImpl* model = nullptr;
    ModelElementImpl const* from = nullptr;
};

Resolver resolverFor(ModelElementImpl const* owner, ModelElement const& proxy)
{
    if (owner) {
        return {owner->owningModel, owner};
    }
    if (!proxy.isNull()) {
        return {proxy->owningModel, proxy.getImpl()};
    }
    return {};
}

} // namespace

ModelElement ReferenceCollection::resolveProxy(ModelElement const& proxy) const
{
    CollectionRecorder::record(CollectionEvent::ProxyResolved, this, proxy.getImpl(), owner);
    testing::runResolutionHook(*this, proxy);
    Resolver const resolver = resolverFor(owner, proxy);
    return resolver.model ? resolver.model->resolveProxy(*resolver.from, proxy) : proxy;
}

ModelElement ReferenceCollection::peekResolveProxy(ModelElement const& proxy) const
{
    CollectionRecorder::record(CollectionEvent::ProxyPeeked, this, proxy.getImpl(), owner);
    Resolver const resolver = resolverFor(owner, proxy);
    return resolver.model ? resolver.model->peekResolveProxy(*resolver.from, proxy) : proxy;
}

} // namespace qd::zero
