#pragma once
// The framework's base of every collection an element owns: who owns it, which
// property it holds, and the change scope its edits run in.
//
// An edit of a collection is a change of its owner's property: `modifying`
// hands it to the owner's change notification, so that the open transaction
// levels snapshot the collection and an abandoned level puts it back.

#include "qd/zero/ChangeScope.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/meta/Handles.hpp"

namespace qd::zero {

class ModelElementImpl;

class AbstractOwnedCollection {
public:
    class Operation;

    AbstractOwnedCollection(AbstractOwnedCollection const&) = delete;
    AbstractOwnedCollection& operator=(AbstractOwnedCollection const&) = delete;
    virtual ~AbstractOwnedCollection();

    // The class (or type) of the collection's members.
    virtual meta::Type getCollectionType() const = 0;
    virtual bool empty() const = 0;
    // Makes the contents equal to `other`'s, touching no other end.
    virtual void copyContents(AbstractOwnedCollection const& other) = 0;

    meta::Property const& getCollectionProperty() const noexcept { return collectionProperty; }

    // Announces that the contents are about to change: with an owner, the
    // owner's `notifyModifying` with the index of the collection's property;
    // without one (a change-storage copy) there is nobody to tell.
    void modifying();

    // Raw: the owner outlives the collections it owns. Null for a detached copy.
    ModelElementImpl* owner;
    meta::Property collectionProperty;

protected:
    AbstractOwnedCollection(ModelElementImpl* owner, meta::Property property) noexcept;
};

// The change scope of one mutation: a nested transaction on the owner's model,
// ended by `commit`; destroyed without `commit`, the transaction is abandoned
// and undoes what the mutation had recorded. Scopes nest; a scope opened on
// the same collection before the enclosing one recorded anything (an edit
// calling its basic operation) shares the enclosing one's level, and undoes
// only its own part as well. A collection without an owner, or an owner
// without a model, has nothing to record, and an undo in progress records
// nothing: the scope then opens no transaction; nor does the scope of an
// edit that reaches only the collection's own values while the innermost
// level made its owner (EditReach). A scope on the collection of
// a destroyed owner is refused with the host's "InvalidHandle" (catalog
// "Ostrel:class"), except while an undo restores that owner.
class AbstractOwnedCollection::Operation {
public:
    // What an edit may change besides the collection's values. An edit that
    // changes its own values only (no other element, no other end) and
    // either completes or leaves them as they were needs no level of its own
    // when the innermost level made the owner: a failed edit changed
    // nothing, and abandoning that level takes the owner away with its edits.
    enum class EditReach { MayReachOtherElements, OwnValuesOnly };

    explicit Operation(AbstractOwnedCollection& collection, EditReach reach = EditReach::MayReachOtherElements);
    Operation(Operation const&) = delete;
    Operation& operator=(Operation const&) = delete;
    ~Operation();

    // Ends the mutation successfully; always its last step. A second call is refused.
    void commit();

    // Whether a model transaction was opened for the scope.
    bool hasTransaction() const noexcept { return m_scope.ownsTransaction(); }

private:
    AbstractOwnedCollection& m_collection;
    // Where the edit records: a transaction of its own, the shared level of
    // the edit it carries out, or nothing.
    ChangeScope m_scope;
    bool m_committed = false;
};

} // namespace qd::zero
