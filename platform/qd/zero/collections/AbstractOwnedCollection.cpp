#include "qd/zero/collections/AbstractOwnedCollection.hpp"

#include "matrix/HostError.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/CollectionRecorder.hpp"

#include <stdexcept>
#include <utility>

namespace qd::zero {

using testing::CollectionEvent;
using testing::CollectionRecorder;

AbstractOwnedCollection::AbstractOwnedCollection(ModelElementImpl* owner, meta::Property property) noexcept
    : owner(owner), collectionProperty(std::move(property))
{
}

AbstractOwnedCollection::~AbstractOwnedCollection() = default;

void AbstractOwnedCollection::modifying()
{
    CollectionRecorder::record(CollectionEvent::Modifying, this);
    // The owner snapshots the collection under the property's index before the
    // change; a property without index has no place in its change record.
    if (owner && !collectionProperty.isNull() && collectionProperty->getIndex() != 0) {
        owner->notifyModifying(collectionProperty->getIndex());
    }
}

namespace {

// The scope of an edit of `collection`: none while an undo puts collections
// back through their basic operations (that is no change of its own) or when
// there is nothing to record.
ChangeScope scopeOfEdit(AbstractOwnedCollection& collection, AbstractOwnedCollection::Operation::EditReach reach)
{
    ModelImpl* const model = collection.owner ? collection.owner->owningModel : nullptr;
    bool const undoing = model && model->isRollingBack();
    // Every edit of a collection opens its scope here, so an edit of a
    // destroyed owner's collection is refused here, before anything changes:
    // nothing would keep it. The owner's own destruction edits while the owner
    // is still alive, and an undo that restores a destroyed owner is let through.
    if (collection.owner && !collection.owner->alive && !undoing) {
        matrix::raiseHostError("InvalidHandle");
    }
    if (!model || undoing) {
        return ChangeScope();
    }
    if (reach == AbstractOwnedCollection::Operation::EditReach::OwnValuesOnly
        && model->madeInInnermostLevel(*collection.owner)) {
        // Nothing to record and nothing a failure would have to undo. (A
        // level that made the owner is no untouched one an edit could share.)
        return ChangeScope();
    }
    return model->beginEdit(&collection);
}

} // namespace

AbstractOwnedCollection::Operation::Operation(AbstractOwnedCollection& collection, EditReach reach)
    : m_collection(collection), m_scope(scopeOfEdit(collection, reach))
{
    CollectionRecorder::record(CollectionEvent::OperationOpened, &m_collection);
}

AbstractOwnedCollection::Operation::~Operation()
{
    if (!m_committed) {
        CollectionRecorder::record(CollectionEvent::OperationAbandoned, &m_collection);
    }
    // A scope not committed undoes the edit's changes as it goes.
}

void AbstractOwnedCollection::Operation::commit()
{
    if (m_committed) {
        throw std::logic_error("commit of a collection operation that has already ended");
    }
    m_scope.commit();
    m_committed = true;
    CollectionRecorder::record(CollectionEvent::OperationCommitted, &m_collection);
}

} // namespace qd::zero
