// The change scope of collection edits: one nested model transaction per
// Operation, `modifying` reaching the owner's change storage, and undo through
// that storage when an Operation or an enclosing transaction is abandoned.

#include "tests/collections/base/support/CollectionTesting.hpp"

#include "qd/zero/collections/AbstractOwnedCollection.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <functional>
#include <optional>
#include <stdexcept>

namespace vel::test {
namespace {

using Operation = qd::zero::AbstractOwnedCollection::Operation;
using E = CollectionEvent;

// Each test starts with an empty bag and two elements made outside any transaction the test opens,
// so abandoning one cannot take them away. The tests open Operation scopes on `bag->items`, call
// `modifying` before touching `elements` directly, then leave with or without commit and compare
// contents, transaction depth and recorded events.
class OperationTest : public CollectionTest {
protected:
    // The tests compare this vector with an expected one, so order counts as well as membership.
    std::vector<ModelElement> items() const { return bag->items.getAllValues(); }

    // `makeProperty` uses `metaModel` of the base class, which is initialised before the members
    // declared here.
    qd::zero::ElementHandle<Bag> bag = Bag::create(model, makeProperty());
    SimulationSettings a = newSettings();
    SimulationSettings b = newSettings();
};

TEST_F(OperationTest, NestedOperationsShareALevelUntilTheOuterOneRecordedAndCommitEndsThem)
{
    CollectionRecorder recorder;
    {
        // With no transaction open, the scope has to begin one: depth goes from 0 to 1.
        Operation outer(bag->items);
        EXPECT_TRUE(outer.hasTransaction());
        EXPECT_EQ(model->transactionDepth(), 1u);
        {
            // An edit calling its basic operation: nothing recorded yet, one level.
            Operation inner(bag->items);
            EXPECT_FALSE(inner.hasTransaction());
            EXPECT_EQ(model->transactionDepth(), 1u);
            // This records a change in the level. From here on a further scope can no longer share
            // it, because undoing the level would also undo this change.
            bag->items.modifying();
            // A scope that shares a level has no transaction to end, so its commit leaves the
            // depth at 1 for the outer scope.
            inner.commit();
            EXPECT_EQ(model->transactionDepth(), 1u);
        }
        {
            Operation later(bag->items);
            EXPECT_TRUE(later.hasTransaction()) << "the outer level has recorded by now";
            EXPECT_EQ(model->transactionDepth(), 2u);
            later.commit();
            EXPECT_EQ(model->transactionDepth(), 1u);
        }
        outer.commit();
    }
    EXPECT_EQ(model->transactionDepth(), 0u);
    // Read as brackets: outer opens, inner opens, modifies and commits, later opens and commits,
    // outer commits. The events show scopes, whether or not they had a transaction of their own.
    EXPECT_EQ(recorder.eventsOf(bag->items), (Events{E::OperationOpened, E::OperationOpened, E::Modifying,
                                                     E::OperationCommitted, E::OperationOpened, E::OperationCommitted,
                                                     E::OperationCommitted}));
    // A scope can be committed once; the second call is a logic error even though the first
    // succeeded. The lambda lets the scope unwind before the assertion looks at the exception.
    EXPECT_THROW(
        [&] {
            Operation once(bag->items);
            once.commit();
            once.commit();
        }(),
        std::logic_error);
}

TEST_F(OperationTest, AnAbandonedOperationThatSharedTheLevelUndoesOnlyItsOwnChange)
{
    // Committed before the outer scope opens, so {a} is the state that every undo below must come
    // back to.
    bag->items.insert(a);
    {
        Operation outer(bag->items);
        {
            Operation inner(bag->items);
            ASSERT_FALSE(inner.hasTransaction());
            bag->items.modifying();
            // Writing to `elements` directly bypasses insert and erase, so the `modifying` call
            // before it is what takes the snapshot {a} that the undo copies back.
            bag->items.elements.clear();
        } // no commit
        EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
        EXPECT_EQ(model->transactionDepth(), 1u) << "the outer edit goes on in its level";
        // The undo used up the inner scope's change, so the outer edit must announce its own
        // before writing. The contents then go from {a} to {a, b}.
        bag->items.modifying();
        bag->items.elements.push_back(b);
        outer.commit();
    }
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
    ASSERT_NE(lastChangeOf(ModelElement(bag.getImpl())), nullptr);
    // The cast holds because `Bag::createStorage` makes a `Bag::Storage` for every bag.
    auto const& storage = static_cast<Bag::Storage const&>(*lastChangeOf(ModelElement(bag.getImpl()))->storage);
    ASSERT_NE(storage.oldItems, nullptr);
    EXPECT_EQ(storage.oldItems->getAllValues(), (std::vector<ModelElement>{a})) << "the value before the edit";
}

// An edit that made or destroyed an element in its level has done something,
// though it recorded no change of a collection: a scope opened inside it on
// the same collection gets a level of its own, so that abandoning that scope
// leaves what the edit did before alone.
TEST_F(OperationTest, AScopeInsideAnEditThatMadeOrDestroyedAnElementDoesNotShareItsLevel)
{
    struct Case {
        char const* name;
        std::function<SimulationSettings()> before; // outside the edit
        std::function<void(SimulationSettings&)> inside; // inside the edit, recording no change
        bool alive;
    };
    // The first case starts from an empty handle and fills it inside the edit; the second starts
    // from a live element and destroys it there. `alive` is what the handle must say after the
    // inner scope is abandoned.
    Case const cases[] = {
        {"made in the edit", [] { return SimulationSettings(); },
         [&](SimulationSettings& element) { element = newSettings(); }, true},
        {"destroyed in the edit", [&] { return newSettings(); },
         [](SimulationSettings& element) { element->destroy(); }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationSettings element = c.before();
        {
            Operation edit(bag->items);
            c.inside(element);
            // Guards the premise: with a change storage present, the inner scope would get its own
            // level for that reason and the case would prove nothing about made or destroyed
            // elements.
            ASSERT_EQ(model->storageCount(), 0u) << "nothing recorded";
            {
                // Were the level shared, abandoning this scope would undo the whole level and with
                // it the creation or destruction made just before.
                Operation inner(bag->items);
                EXPECT_TRUE(inner.hasTransaction()) << "a level of its own";
            } // abandoned
            EXPECT_EQ(static_cast<bool>(element), c.alive) << "the edit's work stays";
            EXPECT_EQ(model->transactionDepth(), 1u);
            edit.commit();
        }
        EXPECT_EQ(static_cast<bool>(element), c.alive);
    }
}

TEST_F(OperationTest, AnAbandonedOperationThatSharedTheLevelEndsTheTransactionsStillOpenInsideIt)
{
    bag->items.insert(a);
    // Declared outside both scopes so that the transaction object outlives the shared scope;
    // otherwise its own destructor would end it first and the test would not see the scope do so.
    std::optional<qd::zero::Transaction> leftOpen;
    SimulationSettings made;
    {
        Operation edit(bag->items);
        {
            Operation shared(bag->items);
            ASSERT_FALSE(shared.hasTransaction());
            bag->items.modifying();
            bag->items.elements.clear();
            // Depth goes from 1 to 2. The shared scope has no transaction of its own, yet
            // abandoning it must end this deeper one before it can undo the level beneath.
            leftOpen.emplace(model->beginTransaction(true));
            made = newSettings();
            EXPECT_EQ(model->transactionDepth(), 2u);
        } // abandoned, with the transaction opened inside it still open
        EXPECT_FALSE(leftOpen->isOpen());
        EXPECT_EQ(model->transactionDepth(), 1u) << "the edit's level stays open for the edit";
        EXPECT_FALSE(made) << "what the transaction inside made went with it";
        EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
        // The level is usable again after the undo: a new snapshot is taken and the edit commits
        // {a, b}.
        bag->items.modifying();
        bag->items.elements.push_back(b);
        edit.commit();
    }
    EXPECT_EQ(model->transactionDepth(), 0u);
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
}

TEST_F(OperationTest, AnAbandonedInnerOperationUndoesOnlyItsOwnChange)
{
    bag->items.insert(a);
    CollectionRecorder recorder;
    {
        Operation outer(bag->items);
        // Recording before the inner scope opens is what sets this test apart from the shared
        // case: the inner scope now gets a level of its own.
        bag->items.modifying();
        bag->items.elements.push_back(b);
        {
            Operation inner(bag->items);
            bag->items.modifying();
            bag->items.elements.clear();
        } // no commit
        // The inner level's snapshot was {a, b}, taken after b was appended, so its undo stops
        // there and does not fall back to {a}.
        EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
        outer.commit();
    }
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
    // The snapshots and the undo go through detached copies and the basic
    // operations; the scopes of the items themselves nest as opened.
    EXPECT_EQ(recorder.eventsOf(bag->items),
              (Events{E::OperationOpened, E::Modifying, E::OperationOpened, E::Modifying, E::OperationAbandoned,
                      E::OperationOpened, E::Modifying, E::OperationCommitted, E::OperationCommitted}));
    // The second opened, modifying and committed group in the events is the undo itself, which
    // copies the old values back through `_basicCopyValues`. The outer change is still reported,
    // under bit 1, the index of the items' property.
    ASSERT_NE(lastChangeOf(ModelElement(bag.getImpl())), nullptr);
    EXPECT_TRUE(lastChangeOf(ModelElement(bag.getImpl()))->storage->bits.test(1));
}

TEST_F(OperationTest, AnExceptionInsideASharedLevelAbandonsExactlyTheEdit)
{
    // An edit whose basic operation fails after its change: the enclosing
    // transaction keeps what it had before the edit.
    bag->items.insert(a);
    qd::zero::Transaction transaction = model->beginTransaction(true);
    // The transaction has now recorded, with {a} as its snapshot. The edit below therefore opens a
    // second level, and the abandoned clear can be undone without losing b.
    bag->items.insert(b);
    EXPECT_THROW(
        [&] {
            Operation edit(bag->items);
            Operation basic(bag->items); // shares the edit's level
            bag->items.modifying();
            bag->items.elements.clear();
            // Unwinding destroys `basic` first and `edit` second. Both end uncommitted, and
            // together they must undo the clear exactly once.
            throw std::runtime_error("the basic operation fails");
        }(),
        std::runtime_error);
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
    EXPECT_EQ(model->transactionDepth(), 1u);
    transaction.commit();
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
    ASSERT_NE(lastChangeOf(ModelElement(bag.getImpl())), nullptr);
    auto const& storage = static_cast<Bag::Storage const&>(*lastChangeOf(ModelElement(bag.getImpl()))->storage);
    ASSERT_NE(storage.oldItems, nullptr);
    // The snapshot dates from before the insertion of b, the transaction's first change; the
    // abandoned edit left no trace in it.
    EXPECT_EQ(storage.oldItems->getAllValues(), (std::vector<ModelElement>{a}));
}

TEST_F(OperationTest, AnAbandonedEnclosingTransactionRestoresTheContentsFromTheChangeStorage)
{
    bag->items.insert(a);
    {
        // Leaving the block without commit abandons the transaction. The three edits inside commit
        // their own scopes, but that does not make them final.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        bag->items.insert(b);
        bag->items.erase(a);
        bag->items.addProxy(proxyFor(localId(u"p")));
        // The proxy is absent here because `getAllValues` leaves proxies out; they are kept in the
        // proxy table, which is checked separately after the undo.
        EXPECT_EQ(items(), (std::vector<ModelElement>{b}));
    }
    EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
    EXPECT_EQ(bag->items.getProxyTable(), nullptr);
}

TEST_F(OperationTest, AFailedCommitLeavesTheOperationAbandonedAndTheChangeUndone)
{
    bag->items.insert(a);
    {
        // With no enclosing transaction, the insert must begin and commit its own, so the injected
        // failure strikes after b has entered the collection.
        qd::zero::testing::ScopedFailure failure("Transaction::commit");
        EXPECT_THROW(bag->items.insert(b), qd::zero::testing::InjectedFailure);
    }
    EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
    EXPECT_EQ(model->transactionDepth(), 0u);
}

TEST_F(OperationTest, ModifyingSnapshotsTheCollectionOncePerLevelBeforeItsFirstChange)
{
    bag->items.insert(a);
    qd::zero::Transaction transaction = model->beginTransaction(true);
    bag->items.insert(b);
    bag->items.erase(a);
    // Insert and erase are two edits of one owner in one level, so they share one storage. A
    // second snapshot, taken at the erase, would have held {a, b} in place of {a}.
    EXPECT_EQ(model->storageCount(), 1u);
    transaction.commit();
    ASSERT_NE(lastChangeOf(ModelElement(bag.getImpl())), nullptr);
    auto const& storage = static_cast<Bag::Storage const&>(*lastChangeOf(ModelElement(bag.getImpl()))->storage);
    ASSERT_NE(storage.oldItems, nullptr);
    EXPECT_EQ(storage.oldItems->getAllValues(), (std::vector<ModelElement>{a}));
}

TEST_F(OperationTest, WithoutOwnerOrModelAnOperationOpensNoTransactionAndModifyingTellsNobody)
{
    SettingsSet detached(nullptr, makeProperty());
    // A transaction is open on purpose: even then the detached scope must not nest in it, so the
    // depth stays at 1.
    qd::zero::Transaction transaction = model->beginTransaction(true);
    CollectionRecorder recorder;
    {
        Operation operation(detached);
        EXPECT_FALSE(operation.hasTransaction());
        EXPECT_EQ(model->transactionDepth(), 1u);
        detached.modifying();
        operation.commit();
    }
    detached.insert(a);
    EXPECT_EQ(model->storageCount(), 0u);
    // Two of each: one from the explicit scope and its `modifying`, one from `insert`. Detached
    // edits are still bracketed, though no change storage results.
    EXPECT_EQ(recorder.count(E::OperationOpened), 2u);
    EXPECT_EQ(recorder.count(E::Modifying), 2u);
    transaction.commit();
}

TEST_F(OperationTest, TheCollectionOfADestroyedOwnerRefusesEveryEditAndKeepsItsContents)
{
    // This owner keeps its members when destroyed, so removals have something to refuse.
    bag->items.insert(a);
    // Made before the owner is destroyed and before the commits are counted, so that its creation
    // cannot upset the final comparison.
    SimulationSettings const proxy = proxyFor(localId(u"p"));
    bag->destroy();
    ASSERT_FALSE(bag->alive);
    std::size_t const commits = reports.size();
    struct Edit {
        char const* name;
        std::function<void()> run;
    };
    // The table covers the checked, generic and basic entries as well as a bare scope, since each
    // of them has to refuse by itself.
    Edit const edits[] = {
        {"insert", [&] { bag->items.insert(b); }},
        {"erase", [&] { bag->items.erase(a); }},
        {"genericRemove", [&] { bag->items.getGenericInterface()->genericRemove(a); }},
        {"basicAdd", [&] { bag->items.basicAdd(b); }},
        {"basicRemove", [&] { bag->items.basicRemove(a); }},
        {"addProxy", [&] { bag->items.addProxy(proxy); }},
        {"an Operation of its own", [&] { Operation refused(bag->items); }},
    };
    for (Edit const& edit : edits) {
        SCOPED_TRACE(edit.name);
        CollectionRecorder recorder;
        expectInvalidHandle(edit.run);
        EXPECT_EQ(recorder.count(E::OperationOpened), 0u) << "refused before its scope opened";
        EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
        EXPECT_EQ(bag->items.getProxyTable(), nullptr);
        EXPECT_EQ(model->transactionDepth(), 0u);
    }
    // No further report since the destroy means that none of the refused edits committed a
    // transaction.
    EXPECT_EQ(reports.size(), commits);
}

TEST_F(OperationTest, AnAbandonedDestroyOfTheOwnerPutsTheContentsBackThroughTheBasicOperations)
{
    bag->items.insert(a);
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        bag->items.erase(a);
        bag->items.insert(b);
        bag->destroy();
        // The refusal applies as soon as the owner is destroyed, even though the enclosing
        // transaction could still bring it back.
        expectInvalidHandle([&] { bag->items.insert(a); });
        EXPECT_EQ(items(), (std::vector<ModelElement>{b}));
    }
    EXPECT_TRUE(bag->alive);
    EXPECT_EQ(items(), (std::vector<ModelElement>{a}));
    // The undo restores a working owner and not just its contents: the collection accepts edits
    // again.
    bag->items.insert(b);
    EXPECT_EQ(items(), (std::vector<ModelElement>{a, b}));
}

TEST_F(OperationTest, TheBasicOperationsOfTheTypedLayerBracketAsTheirRulesSay)
{
    bag->items.insert(a);
    SettingsSet detached(nullptr, makeProperty());
    CollectionRecorder recorder;
    // This operation opens and commits its own scope, so it can be called alone. `basicClear`
    // below just announces the change, so a caller that needs undo must hold a scope around it.
    detached.basicCopyValues(bag->items);
    EXPECT_EQ(recorder.events(), (Events{E::OperationOpened, E::Modifying, E::OperationCommitted}));
    EXPECT_EQ(detached.getAllValues(), (std::vector<ModelElement>{a}));
    recorder.clear();
    detached.basicClear();
    EXPECT_EQ(recorder.events(), (Events{E::Modifying}));
    EXPECT_TRUE(detached.empty());
}

} // namespace
} // namespace vel::test
