// Transactions of the stand-in models: nesting, what ending a level does to the
// elements created or destroyed in it, and how ended transactions behave.

#include "support/Ending.hpp"
#include "support/Probe.hpp"

#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace qd::zero::test {
namespace {

// These tests open levels on a model, create or destroy probe elements in them, end the levels in
// various orders, and check whether each element is alive and still indexed. Tables pair a change
// and its endings with the expected fate, and the fixture helpers make the change and compare the
// outcome. Other tests cover transaction objects that no longer own a level, and commits or begins
// that fail. Levels must be committed innermost first, while abandoning an outer level also ends
// those inside it.
enum class Change { Create, Destroy };

// Three outcomes occur: {true, true} for a living element, {false, true} for one destroyed but
// still held by a handle, and {false, false} for one whose creation was undone.
struct Fate {
    bool alive;
    bool indexed; // still findable, destroyed or not
};

class TransactionTest : public ::testing::Test {
protected:
    // An element to destroy is created before any level opens; one to create does not exist yet.
    ModelElement prepare(Change change)
    {
        // The empty handle for Create is never dereferenced, since apply() makes a new element in
        // that case.
        return change == Change::Destroy ? makeProbe(model, tally) : ModelElement();
    }

    // Makes `change` in the innermost open level and returns the element it concerns.
    ModelElement apply(Change change, ModelElement const& prepared)
    {
        if (change == Change::Create) {
            return makeProbe(model, tally);
        }
        // The handle stays usable after the destruction, so callers can go on to ask for the
        // element's fate.
        prepared->destroy();
        return prepared;
    }

    // Compares an element with its expected fate. The caller's handle keeps the element readable
    // even after the model has forgotten it.
    void expectFate(ModelElement const& element, Fate fate)
    {
        EXPECT_EQ(element->isAlive(), fate.alive);
        EXPECT_EQ(static_cast<bool>(element), fate.alive);
        // Destroyed elements are included in the search, which is what separates destroyed from
        // forgotten: a plain liveness check is false for both.
        ModelElement found = model->findElement(element->identifier(), Model::FindBehavior::IncludeDestroyed);
        EXPECT_EQ(found == element, fate.indexed);
        // A forgotten element no longer belongs to the model.
        EXPECT_EQ(static_cast<bool>(element->getModel()), fate.indexed);
    }

    ProbeTally tally;
    Model model = Model::create();
};

TEST_F(TransactionTest, LevelsNestAndEndInnermostFirst)
{
    EXPECT_FALSE(model->isInTransaction());
    Transaction outer = model->beginTransaction();
    Transaction inner = model->beginTransaction();
    EXPECT_EQ(model->transactionDepth(), 2u);
    EXPECT_TRUE(outer.isOpen());
    EXPECT_TRUE(inner.isOpen());

    inner.commit();
    EXPECT_FALSE(inner.isOpen());
    EXPECT_TRUE(outer.isOpen());
    EXPECT_EQ(model->transactionDepth(), 1u);

    outer.commit();
    EXPECT_FALSE(model->isInTransaction());
}

TEST_F(TransactionTest, EndingOneLevelDecidesTheFateOfWhatChangedInIt)
{
    struct Case {
        Change change;
        End end;
        Fate fate;
    };
    // A committed destruction stays indexed because the test still holds handles to the element;
    // an abandoned creation is forgotten despite them.
    Case const cases[] = {
        {Change::Create, End::Commit, {true, true}},
        {Change::Create, End::Abandon, {false, false}},
        {Change::Destroy, End::Commit, {false, true}},
        {Change::Destroy, End::Abandon, {true, true}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.change == Change::Create ? "created" : "destroyed") + ", then " + text(c.end));
        ModelElement prepared = prepare(c.change);
        // An optional can be emptied on demand, so a level can be abandoned before the end of the
        // scope.
        std::optional<Transaction> transaction = model->beginTransaction();
        ModelElement element = apply(c.change, prepared);
        finish(transaction, c.end);
        expectFate(element, c.fate);
        EXPECT_FALSE(model->isInTransaction());
    }
}

TEST_F(TransactionTest, AnInnerCommitFoldsIntoTheOuterLevel)
{
    struct Case {
        Change change;
        End inner;
        End outer;
        Fate fate;
    };
    // A change lasts only if both levels commit. One abandon at either level is enough to forget a
    // created element or revive a destroyed one.
    Case const cases[] = {
        {Change::Create, End::Commit, End::Commit, {true, true}},
        {Change::Create, End::Commit, End::Abandon, {false, false}},
        {Change::Create, End::Abandon, End::Commit, {false, false}},
        {Change::Create, End::Abandon, End::Abandon, {false, false}},
        {Change::Destroy, End::Commit, End::Commit, {false, true}},
        {Change::Destroy, End::Commit, End::Abandon, {true, true}},
        {Change::Destroy, End::Abandon, End::Commit, {true, true}},
        {Change::Destroy, End::Abandon, End::Abandon, {true, true}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.change == Change::Create ? "created" : "destroyed") + " in the inner level, inner " +
                     text(c.inner) + ", outer " + text(c.outer));
        ModelElement prepared = prepare(c.change);
        std::optional<Transaction> outer = model->beginTransaction();
        std::optional<Transaction> inner = model->beginTransaction();
        ModelElement element = apply(c.change, prepared);
        finish(inner, c.inner);
        finish(outer, c.outer);
        expectFate(element, c.fate);
    }
}

TEST_F(TransactionTest, AbandoningUndoesCreateAndDestroyOfOneElementAcrossLevels)
{
    // Created in the outer level, destroyed in a committed inner one.
    struct Case {
        End outer;
        Fate fate;
    };
    // After the outer commit the element is destroyed but held. After the abandon both steps are
    // undone, and undoing the creation decides: it is forgotten, not revived.
    for (Case const& c : {Case{End::Commit, {false, true}}, Case{End::Abandon, {false, false}}}) {
        SCOPED_TRACE(std::string("outer ") + text(c.outer));
        std::optional<Transaction> outer = model->beginTransaction();
        ModelElement element = makeProbe(model, tally);
        {
            Transaction inner = model->beginTransaction();
            element->destroy();
            // Folds the destruction into the outer level, which then holds both the creation and
            // the destruction of the same element.
            inner.commit();
        }
        finish(outer, c.outer);
        expectFate(element, c.fate);
    }
}

TEST_F(TransactionTest, AbandoningAnOuterLevelAbandonsTheInnerOneStillOpen)
{
    std::optional<Transaction> outer = model->beginTransaction();
    ModelElement outerWork = makeProbe(model, tally);
    ModelElement destroyedInInner = makeProbe(model, tally);
    std::optional<Transaction> inner = model->beginTransaction();
    ModelElement innerWork = makeProbe(model, tally);
    destroyedInInner->destroy();

    // Ends the outer level first, against the usual order, while the inner transaction object
    // still exists.
    outer.reset();

    EXPECT_FALSE(model->isInTransaction());
    expectFate(innerWork, {false, false});
    expectFate(outerWork, {false, false});
    expectFate(destroyedInInner, {false, false}); // made in the outer level
    // The inner object outlives its level, so it must know that it is closed and refuse to commit.
    EXPECT_FALSE(inner->isOpen());
    EXPECT_THROW(inner->commit(), std::logic_error);
}

TEST_F(TransactionTest, CommittingAnOuterLevelWhileAnInnerOneIsOpenIsRefusedAndChangesNothing)
{
    struct Case {
        char const* name;
        std::size_t depth;     // levels open in all
        std::size_t committed; // the level whose commit is refused, 1 for the outermost
    };
    Case const cases[] = {
        {"outermost over one inner level", 2, 1},
        {"outermost over two inner levels", 3, 1},
        {"middle level over the innermost", 3, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement doomed = makeProbe(model, tally);
        // Sized up front with empty optionals; each is filled in the loop, so levels[0] is the
        // outermost.
        std::vector<std::optional<Transaction>> levels(c.depth);
        std::vector<ModelElement> work;
        for (auto& level : levels) {
            level.emplace(model->beginTransaction());
            work.push_back(makeProbe(model, tally));
        }
        doomed->destroy(); // in the innermost level

        // The level number counts from 1: for the middle case, depth 3 and committed 2 give
        // levels[1], with levels[2] still open above it.
        EXPECT_THROW(levels[c.committed - 1]->commit(), std::logic_error);

        EXPECT_EQ(model->transactionDepth(), c.depth) << "every level is still open";
        for (auto const& level : levels) {
            EXPECT_TRUE(level->isOpen());
        }
        // Checked before any further commit, to show that the refused one did not fold or undo
        // part of the work.
        for (ModelElement const& made : work) {
            expectFate(made, {true, true});
        }
        expectFate(doomed, {false, true});

        // Innermost first, every level commits as it would have.
        for (std::size_t at = levels.size(); at-- > 0;) {
            // The loop tests at before lowering it, so three levels commit as 2, 1, 0 and the
            // unsigned index is never used after wrapping.
            levels[at]->commit();
        }
        EXPECT_FALSE(model->isInTransaction());
        for (ModelElement const& made : work) {
            expectFate(made, {true, true});
        }
        expectFate(doomed, {false, true});
    }
}

TEST_F(TransactionTest, ATransactionEndedByItsOuterLevelLeavesLaterLevelsAlone)
{
    std::optional<Transaction> outer = model->beginTransaction();
    std::optional<Transaction> stale = model->beginTransaction();
    // Abandons both levels, leaving stale as an object whose level is gone.
    outer.reset();

    // Two new levels: the second sits at the depth the stale transaction had.
    Transaction first = model->beginTransaction();
    Transaction second = model->beginTransaction();
    ModelElement element = makeProbe(model, tally);

    // Were a level known by its depth alone, stale would take second for its own, and this commit
    // would close it.
    EXPECT_THROW(stale->commit(), std::logic_error);
    // Destroying stale must not abandon second either; the depth of 2 and the element's survival
    // below show that.
    stale.reset();
    EXPECT_EQ(model->transactionDepth(), 2u);
    EXPECT_TRUE(second.isOpen());

    second.commit();
    first.commit();
    expectFate(element, {true, true});
}

TEST_F(TransactionTest, EndedTransactionsRefuseCommit)
{
    struct Case {
        char const* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each opens a
        // level inside the enclosing one, ends it, and returns the transaction that no longer owns
        // it.
        Transaction (*end)(Model const& model);
    };
    Case const cases[] = {
        {"committed",
         [](Model const& model) {
             Transaction t = model->beginTransaction();
             t.commit();
             return t;
         }},
        {"moved from",
         [](Model const& model) {
             Transaction t = model->beginTransaction();
             Transaction taker = std::move(t);
             taker.commit();
             // Returns the moved-from object on purpose; its level was committed through taker.
             return t;
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the refused commit a level it could wrongly close. It is abandoned at the end of
        // each pass, so the next case starts at depth 0 again.
        Transaction enclosing = model->beginTransaction();
        Transaction ended = c.end(model);
        EXPECT_FALSE(ended.isOpen());
        EXPECT_THROW(ended.commit(), std::logic_error);
        // The refusal touches no other level.
        EXPECT_EQ(model->transactionDepth(), 1u);
        EXPECT_TRUE(enclosing.isOpen());
    }
}

TEST_F(TransactionTest, AMovedTransactionCarriesItsLevel)
{
    std::optional<Transaction> original = model->beginTransaction();
    ModelElement element = makeProbe(model, tally);
    // Moves the transaction, not the optional: original stays engaged with a moved-from
    // transaction, so the reset below really runs its destructor.
    std::optional<Transaction> taker(std::move(*original));
    original.reset(); // a moved-from transaction abandons nothing
    EXPECT_EQ(model->transactionDepth(), 1u);
    expectFate(element, {true, true});
    // The level now belongs to taker, so this is the reset that abandons it and forgets the
    // element.
    taker.reset();
    expectFate(element, {false, false});
}

TEST_F(TransactionTest, AFailedCommitLeavesTheLevelOpenForRetryOrAbandon)
{
    for (End retry : {End::Commit, End::Abandon}) {
        SCOPED_TRACE(std::string("then ") + text(retry));
        std::optional<Transaction> transaction = model->beginTransaction();
        ModelElement element = makeProbe(model, tally);
        {
            // The failure lasts only for this block, so a retry by commit goes through.
            testing::ScopedFailure failure("Transaction::commit");
            EXPECT_THROW(transaction->commit(), testing::InjectedFailure);
        }
        EXPECT_TRUE(transaction->isOpen());
        EXPECT_EQ(model->transactionDepth(), 1u);
        finish(transaction, retry);
        // Both flags follow the ending: a retried commit gives {true, true}, an abandon {false,
        // false}, as if the failed attempt had not happened.
        expectFate(element, {retry == End::Commit, retry == End::Commit});
    }
}

TEST_F(TransactionTest, AFailedBeginOpensNoLevel)
{
    // Opened before the failure is armed, so the depth of 1 afterwards shows that the failed begin
    // neither added a level nor closed this one.
    Transaction outer = model->beginTransaction();
    testing::ScopedFailure failure("Model::beginTransaction");
    EXPECT_THROW((void)model->beginTransaction(), testing::InjectedFailure);
    EXPECT_EQ(model->transactionDepth(), 1u);
}

} // namespace
} // namespace qd::zero::test
