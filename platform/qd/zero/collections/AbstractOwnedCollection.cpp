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

AbstractOwnedCollection::Operation::Operation(AbstractOwnedCollection& collection, EditReach reach)
    : m_collection(collection)
{
    // An undo puts collections back through their basic operations; that is no
    // change of its own, so it opens no transaction.
    ModelImpl* const model = collection.owner ? collection.owner->owningModel : nullptr;
    bool const undoing = model && model->isRollingBack();
    // Every edit of a collection opens its scope here, so an edit of a
    // destroyed owner's collection is refused here, before anything changes:
    // nothing would keep it. The owner's own destruction edits while the owner
    // is still alive, and an undo that restores a destroyed owner is let through.
    if (collection.owner && !collection.owner->alive && !undoing) {
        matrix::raiseHostError("InvalidHandle");
    }
    if (model && !undoing) {
        if (std::uint64_t const joined = model->joinableEditSerial(&collection)) {
            m_joinedModel = model;
            m_joinedDepth = model->transactionDepth();
            m_joinedSerial = joined;
        } else if (reach == EditReach::OwnValuesOnly && model->madeInInnermostLevel(*collection.owner)) {
            // Nothing to record and nothing a failure would have to undo.
        } else {
            m_transaction.emplace(model->beginEdit(&collection));
        }
    }
    CollectionRecorder::record(CollectionEvent::OperationOpened, &m_collection);
}

AbstractOwnedCollection::Operation::~Operation()
{
    if (!m_committed) {
        CollectionRecorder::record(CollectionEvent::OperationAbandoned, &m_collection);
        if (m_joinedModel) {
            m_joinedModel->abandonJoinedEdit(m_joinedDepth, m_joinedSerial);
        }
    }
    // The transaction, still open, is abandoned as it goes.
}

void AbstractOwnedCollection::Operation::commit()
{
    if (m_committed) {
        throw std::logic_error("commit of a collection operation that has already ended");
    }
    if (m_transaction && m_transaction->isOpen()) {
        m_transaction->commit();
    }
    m_committed = true;
    CollectionRecorder::record(CollectionEvent::OperationCommitted, &m_collection);
}

} // namespace qd::zero
