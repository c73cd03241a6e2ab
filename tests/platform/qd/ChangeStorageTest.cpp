// Change records kept by transactions: one snapshot per element, property and
// level; what an inner commit hands outward; what the outermost commit
// reports; and how abandoning a level undoes from the records.

#include "support/CommitLog.hpp"
#include "support/Ending.hpp"
#include "support/Probe.hpp"

#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// A change as generated setters make it, without the setter's own transaction.
void change(ModelElement const& element, std::uint64_t index, int value)
{
    // The notice has to come before the write, because the snapshot copies the value held at that
    // moment; the other way round, the new value would be recorded as the old one. An index other
    // than Probe::A writes b, so callers pass Probe::A or Probe::B.
    element->notifyModifying(index);
    (index == Probe::A ? probe(element).a : probe(element).b) = value;
}

class ChangeStorageTest : public ::testing::Test {
protected:
    // Injected failures are not part of the fixture object, so one left armed by an earlier test
    // would otherwise fire in this one.
    void SetUp() override { testing::clearInjectedFailures(); }

    ModelElement named(std::string name) { return makeNamedProbe(model, tally, std::move(name)); }

    // How many logged calls are `call`.
    int count(std::string const& call) const
    {
        // Compares whole entries of the form "x.copyValue 1": the probe's name, the call and a
        // number, which is 1 for a and 2 for b in these tests.
        return static_cast<int>(std::count(tally.calls.begin(), tally.calls.end(), call));
    }

    // The logged calls that end with `suffix`, in order.
    std::vector<std::string> callsEndingWith(std::string const& suffix) const
    {
        std::vector<std::string> found;
        for (std::string const& call : tally.calls) {
            // The size test must come first: the sizes are unsigned, so for a call shorter than
            // the suffix the subtraction would wrap and compare would throw std::out_of_range.
            if (call.size() >= suffix.size() && call.compare(call.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The order of the members matters. They are destroyed from last to first, so the tally is
    // still there for probes that are freed when the model goes.
    ProbeTally tally;
    Model model = Model::create();
    CommitLog commits{model};
};

TEST_F(ChangeStorageTest, OneSnapshotServesEveryOpenLevelThatHasNotSeenThePropertyChange)
{
    struct Case {
        std::size_t depth;
        std::vector<int> writes;
    };
    // The rows vary depth and number of writes separately. In the last one a goes 0, 5, 6, 5 under
    // three levels, and still a single copy, of 0, is expected.
    Case const cases[] = {{1, {5}}, {1, {5, 6, 7}}, {3, {5}}, {3, {5, 6, 5}}};
    for (Case const& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.writes.size()) + " writes");
        ModelElement x = named("x");
        // Drops what creating the probe logged, so the counts below cover the changes alone.
        tally.calls.clear();
        std::vector<std::optional<Transaction>> levels(c.depth);
        for (auto& level : levels) {
            level.emplace(model->beginTransaction());
        }

        // Uses change() and not the setter, since the setter would open a further level and the
        // depth would no longer be c.depth.
        for (int value : c.writes) {
            change(x, Probe::A, value);
        }
        EXPECT_EQ(count("x.copyValue 1"), 1) << "once, however deep";
        EXPECT_EQ(model->storageCount(), 1u) << "one record, in the innermost level";

        change(x, Probe::B, 9);
        EXPECT_EQ(count("x.copyValue 2"), 1);
        EXPECT_EQ(model->storageCount(), 1u) << "the element's record takes the second property";

        // Innermost first. Each commit hands its record outward, so the one taken in the innermost
        // level reaches the report of the outermost commit.
        for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
            finish(*level, End::Commit);
        }
        ChangeReport::Change const* reported = commits.last().find(x);
        ASSERT_NE(reported, nullptr);
        auto const* storage = static_cast<Probe::Storage const*>(reported->storage.get());
        EXPECT_EQ(storage->a, 0) << "the value before the first change of all";
        EXPECT_EQ(storage->b, 0);
    }
}

TEST_F(ChangeStorageTest, EveryLevelEndsAsItWasFoundWhateverTheOthersDid)
{
    // Three levels change a and b of one element in turns; each level ends
    // committed or abandoned. The expected values come from a plain stack of
    // the states each level found when it opened.
    for (int ends = 0; ends < 8; ++ends) {
        // Each bit of `ends` decides one level. With ends = 5 the third and first commit and the
        // second is abandoned: (a, b) goes (0,0), (1,0), (1,2), (3,4), then (5,4) after the third
        // level, back to (1,0) with the second, and ends as (1,6).
        bool const commitThird = (ends & 1) != 0;
        bool const commitSecond = (ends & 2) != 0;
        bool const commitFirst = (ends & 4) != 0;
        SCOPED_TRACE("ends " + std::to_string(ends));
        ModelElement x = makeProbe(model, tally);
        using State = std::pair<int, int>;
        auto state = [&] { return State(probe(x).a, probe(x).b); };
        std::vector<State> found;
        // The state is taken before the transaction opens, and end() pops the latest one, so
        // levels must be ended in the reverse of the order in which they were opened.
        auto open = [&](std::optional<Transaction>& level) {
            found.push_back(state());
            level.emplace(model->beginTransaction());
        };
        auto end = [&](std::optional<Transaction>& level, bool commit) {
            State const before = found.back();
            found.pop_back();
            finish(level, commit ? End::Commit : End::Abandon);
            if (!commit) {
                EXPECT_EQ(state(), before) << "an abandoned level restores what it found";
            }
        };
        std::optional<Transaction> first;
        std::optional<Transaction> second;
        std::optional<Transaction> third;
        open(first);
        probe(x).setA(1);
        open(second); // b first changes here, a again only after the third level
        probe(x).setB(2);
        open(third);
        probe(x).setA(3);
        probe(x).setB(4);
        end(third, commitThird);
        probe(x).setA(5);
        end(second, commitSecond);
        probe(x).setB(6);
        end(first, commitFirst);
        // The third level's ending does not show here, because a is set to 5 and b to 6 after it.
        // What counts is whether the second level kept a = 5 or put back 1, and whether the first
        // level kept anything.
        State const expected = commitFirst ? State(commitSecond ? 5 : 1, 6) : State(0, 0);
        EXPECT_EQ(state(), expected);
        EXPECT_EQ(model->storageCount(), 0u);
        // Only a commit of the first level is a commit of the model; otherwise commits.last()
        // would not belong to this pass.
        if (commitFirst) {
            ChangeReport::Change const* reported = commits.last().find(x);
            ASSERT_NE(reported, nullptr);
            auto const* storage = static_cast<Probe::Storage const*>(reported->storage.get());
            EXPECT_EQ(storage->a, 0) << "the outermost level's older snapshot wins";
            EXPECT_EQ(storage->b, 0);
        }
    }
}

TEST_F(ChangeStorageTest, NothingIsRecordedOutsideATransaction)
{
    ModelElement x = named("x");
    // Made through change(), because setA opens a transaction of its own and would therefore
    // record.
    change(x, Probe::A, 1);
    EXPECT_EQ(count("x.copyValue 1"), 0);
    EXPECT_EQ(model->storageCount(), 0u);
    EXPECT_EQ(probe(x).a, 1);
}

TEST_F(ChangeStorageTest, AbandoningALevelRestoresWhatItFoundAtItsFirstChange)
{
    // The outer level sets a = 1; the inner one a = 2 and b = 3, b being first
    // touched there. Setters run in transactions of their own, folded inward.
    struct Case {
        End inner;
        End outer;
        int a;
        int b;
    };
    // The third row shows that the outer level can undo b although b was first touched inside the
    // committed inner one: a goes 0, 1, 2 and back to 0, b goes 0, 3 and back to 0.
    Case const cases[] = {
        {End::Abandon, End::Commit, 1, 0},
        {End::Abandon, End::Abandon, 0, 0},
        {End::Commit, End::Abandon, 0, 0},
        {End::Commit, End::Commit, 2, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("inner ") + text(c.inner) + ", outer " + text(c.outer));
        ModelElement x = makeProbe(model, tally);
        std::optional<Transaction> outer = model->beginTransaction();
        probe(x).setA(1);
        std::optional<Transaction> inner = model->beginTransaction();
        probe(x).setA(2);
        probe(x).setB(3);
        finish(inner, c.inner);
        finish(outer, c.outer);
        EXPECT_EQ(probe(x).a, c.a);
        EXPECT_EQ(probe(x).b, c.b);
        EXPECT_EQ(model->storageCount(), 0u);
    }
}

TEST_F(ChangeStorageTest, AnUndoRestoresTheLatestTouchedElementFirst)
{
    // x, y and z are first touched in this order in the abandoned level, x
    // again last; z was touched by the enclosing level before.
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inner level" : "outermost level");
        ModelElement x = named("x");
        ModelElement y = named("y");
        ModelElement z = named("z");
        std::optional<Transaction> outer;
        if (nested) {
            outer.emplace(model->beginTransaction());
            // Gives z a record in the enclosing level, so the undo must put back z's b without
            // touching the 7 in its a.
            probe(z).setA(7);
        }
        std::optional<Transaction> abandoned = model->beginTransaction();
        probe(x).setA(1);
        probe(y).setA(1);
        probe(z).setB(1);
        probe(x).setB(1);
        // From here on the log holds nothing but the calls made by the undo.
        tally.calls.clear();

        abandoned.reset();

        // The order is that of the first touch, reversed. x's second change goes into the record
        // it already has, so x does not move to the front although it was changed last.
        EXPECT_EQ(callsEndingWith("copyStateFromStorage"),
                  (std::vector<std::string>{"z.copyStateFromStorage", "y.copyStateFromStorage", "x.copyStateFromStorage"}));
        // One sum is enough, because the values written are positive: it is 0 only if each of the
        // four was restored.
        EXPECT_EQ(probe(x).a + probe(x).b + probe(y).a + probe(z).b, 0);
        EXPECT_EQ(probe(z).a, nested ? 7 : 0) << "the enclosing level's change stays";
        if (outer) {
            finish(outer, End::Commit);
        }
    }
}

TEST_F(ChangeStorageTest, NotificationsMadeWhileUndoingAreIgnored)
{
    // x's undo notifies again: a change of its own, creation, destruction and a
    // change of w, which nothing touched before.
    ModelElement x = named("x");
    ModelElement w = named("w");
    // These two settings make x notify again from within its own restore; w is the element that
    // the restore touches as well.
    probe(x).notifyWhileRestoring = true;
    probe(x).restoreAlsoTouches = w;

    std::optional<Transaction> outer = model->beginTransaction();
    std::optional<Transaction> inner = model->beginTransaction();
    probe(x).setA(1);
    ASSERT_EQ(model->storageCount(), 1u) << "the setter's record, handed to the inner level";
    // The count is taken after the setter's own notice. If it is the same after the undo, no
    // notice made during the undo got as far as the counted point.
    int const notifications = testing::callCount("ModelElement::notifyModifying");

    inner.reset();

    EXPECT_EQ(count("x.copyStateFromStorage"), 1);
    EXPECT_EQ(testing::callCount("ModelElement::notifyModifying"), notifications);
    // A notice that was not ignored would have left a record for x or w in the outer level, the
    // one still open.
    EXPECT_EQ(model->storageCount(), 0u) << "the outer level never saw x change";
    EXPECT_TRUE(x) << "the destruction notified by the undo is no destruction";
    // The outer level is committed so that anything the undo had wrongly passed on would show up
    // in the report.
    finish(outer, End::Commit);
    ChangeReport const& report = commits.last();
    EXPECT_TRUE(report.created.empty());
    EXPECT_TRUE(report.destroyed.empty());
    EXPECT_TRUE(report.changed.empty()) << "x is back to where it was, w was never changed";
}

TEST_F(ChangeStorageTest, TheOutermostCommitReportsOnlyWhatEndedChanged)
{
    struct Case {
        char const* name;
        std::function<void(ModelElement const& x, ModelElement const& parent)> act;
        bool reported;
        std::vector<std::uint64_t> bits; // the properties reported changed
        bool container;                  // the container reported changed
    };
    // A property set back to its old value loses its bit, and an element with neither a bit nor a
    // container change left is not reported. In the third row a goes from 0 to 4 and stays while b
    // goes 0, 2, 0, which leaves the bit of a alone.
    Case const cases[] = {
        {"a set", [](auto const& x, auto const&) { probe(x).setA(4); }, true, {Probe::A}, false},
        {"a set and set back", [](auto const& x, auto const&) { probe(x).setA(4);
             probe(x).setA(0); }, false, {}, false},
        {"a set, b set and set back",
         [](auto const& x, auto const&) { probe(x).setA(4);
             probe(x).setB(2);
             probe(x).setB(0); },
         true,
         {Probe::A},
         false},
        {"a member removed",
         [](auto const& x, auto const&) { x->inverseRemove(probe(x).members.front(), meta::Property()); },
         true,
         {Probe::MEMBERS},
         false},
        {"put into a container",
         [](auto const& x, auto const& parent) { x->basicSetContainer(parent.getImpl(), meta::Property(), 0); },
         true,
         {},
         true},
        {"put into a container and taken out",
         [](auto const& x, auto const& parent) {
             x->basicSetContainer(parent.getImpl(), meta::Property(), 0);
             x->basicSetContainer(nullptr, meta::Property(), ModelElementImpl::NO_INDEX);
         },
         false,
         {},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement x = named("x");
        ModelElement parent = makeProbe(model, tally);
        // Assigned directly and before the transaction opens, so the member belongs to the old
        // state and is not a change.
        probe(x).members = {makeProbe(model, tally)};
        tally.calls.clear();
        {
            Transaction transaction = model->beginTransaction();
            c.act(x, parent);
            transaction.commit();
        }
        // The setters commit transactions of their own inside this one, yet the comparison with
        // the old values runs once: it is left to the outermost commit.
        EXPECT_EQ(count("x.revertUnchanged"), 1);
        ChangeReport::Change const* reported = commits.last().find(x);
        ASSERT_EQ(reported != nullptr, c.reported);
        if (!reported) {
            continue;
        }
        // Goes through all the bits, so a bit reported without a change fails as much as a missing
        // one.
        for (std::uint64_t index = 0; index < Probe::BIT_COUNT; ++index) {
            bool const expected = std::find(c.bits.begin(), c.bits.end(), index) != c.bits.end();
            EXPECT_EQ(reported->storage->bits.test(index), expected) << "bit " << index;
        }
        EXPECT_EQ(reported->storage->containerRecorded, c.container);
        if (c.container) {
            EXPECT_TRUE(reported->storage->oldContainer.isNull()) << "it had no container before";
        }
        EXPECT_EQ(static_cast<Probe::Storage const*>(reported->storage.get())->a, 0) << "the old value";
    }
}

TEST_F(ChangeStorageTest, TheReportNamesWhatWasCreatedAndDestroyedAtAnyLevel)
{
    // Made before the transaction opens; an element both made and destroyed inside it would not
    // test the same thing.
    ModelElement doomed = makeProbe(model, tally);
    ModelElement made;
    ModelElement madeInside;
    ModelElement unreported;
    {
        Transaction outer = model->beginTransaction();
        made = named("made");
        probe(made).setA(1);
        {
            Transaction inner = model->beginTransaction();
            madeInside = makeProbe(model, tally);
            // Destroyed in the inner level, so its place in the report depends on the inner commit
            // handing it outward.
            doomed->destroy();
            inner.commit();
        }
        // Constructed, but never reported created.
        unreported = ModelElement(new Probe(model.getImpl(), generateNewUuid(), tally));
        outer.commit();
    }
    ASSERT_EQ(commits.reports.size(), 1u) << "inner commits are no commits of the model";
    ChangeReport const& report = commits.last();
    // The outer level's own creation comes first, followed by the one the inner level handed over.
    EXPECT_EQ(report.created, (std::vector<ModelElement>{made, madeInside}));
    EXPECT_EQ(report.destroyed, (std::vector<ModelElement>{doomed}));
    EXPECT_TRUE(report.changed.empty()) << "a new element has no earlier state to differ from";
    EXPECT_EQ(count("made.revertUnchanged"), 0);
    EXPECT_TRUE(unreported) << "what a commit keeps, it keeps, reported or not";
}

TEST_F(ChangeStorageTest, AnElementMadeInAnAbandonedLevelLeavesTheOuterLevelsToo)
{
    std::optional<Transaction> outer = model->beginTransaction();
    std::optional<Transaction> inner = model->beginTransaction();
    ModelElement made = makeProbe(model, tally);
    // Changed in a level inside the one that made it, which records it.
    std::optional<Transaction> innermost = model->beginTransaction();
    probe(made).setA(1);
    // The setter's transaction has committed, so this one record now belongs to the innermost
    // level.
    ASSERT_EQ(model->storageCount(), 1u);

    // Abandons a level while another is still open inside it, which closes the inner one too.
    inner.reset();
    EXPECT_FALSE(innermost->isOpen());
    EXPECT_EQ(model->storageCount(), 0u) << "the inner levels' record of it is gone as well";
    EXPECT_FALSE(made);
    int const deleted = tally.deleted;
    // The dead element's memory stays as long as a handle refers to it; this was the last one, so
    // the probe is freed here and not earlier.
    made.reset();
    EXPECT_EQ(tally.deleted, deleted + 1);

    finish(outer, End::Commit); // would read the freed element if a record were left
    EXPECT_TRUE(commits.last().changed.empty());
    EXPECT_TRUE(commits.last().created.empty());
}

// An element made in an open level goes when that level or any outside it is
// abandoned: only the levels inside it need its old values.
TEST_F(ChangeStorageTest, AnElementIsRecordedOnlyInLevelsInsideTheOneThatMadeIt)
{
    std::optional<Transaction> outer = model->beginTransaction();
    std::optional<Transaction> maker = model->beginTransaction();
    ModelElement made = named("made");
    // Made without a setter, so the change falls directly in the level that made the element.
    change(made, Probe::A, 1);
    EXPECT_EQ(model->storageCount(), 0u) << "no record in the level that made it";
    EXPECT_EQ(count("made.copyValue 1"), 0);
    probe(made).setB(7); // the setter's own level records it, and hands nothing on
    EXPECT_EQ(count("made.copyValue 2"), 1);
    EXPECT_EQ(model->storageCount(), 0u);
    // Puts b back to 0, the value the abandoning pass below expects to find again.
    probe(made).setB(0);

    // The abandoning pass has to come first: it expects a = 1 and b = 0 again, whereas the
    // committing pass leaves a = 2 and b = 3.
    for (End const end : {End::Abandon, End::Commit}) {
        std::optional<Transaction> inside = model->beginTransaction();
        probe(made).setA(2);
        probe(made).setB(3);
        EXPECT_EQ(model->storageCount(), 1u) << "a level inside records it";
        finish(inside, end);
        EXPECT_EQ(model->storageCount(), 0u) << "a commit hands nothing to the level that made it";
        if (end == End::Abandon) {
            EXPECT_EQ(probe(made).a, 1) << "what the level inside found";
            EXPECT_EQ(probe(made).b, 0);
        }
    }

    // The level that made it commits: the enclosing level made it now.
    finish(maker, End::Commit);
    // Would be recorded if the outer level did not count as the maker by now; the setter's own
    // record is dropped when the setter commits.
    probe(made).setB(4);
    EXPECT_EQ(model->storageCount(), 0u);
    {
        Transaction inside = model->beginTransaction();
        probe(made).setA(5);
        EXPECT_EQ(model->storageCount(), 1u);
        inside.commit();
    }
    EXPECT_EQ(model->storageCount(), 0u);
    Uuid const id = made->identifier();
    finish(outer, End::Commit);
    EXPECT_EQ(commits.last().created, (std::vector<ModelElement>{made}));
    EXPECT_TRUE(commits.last().changed.empty());
    // a comes from the level inside that committed 5, b from the 4 set in the outer level.
    EXPECT_EQ(std::make_pair(probe(made).a, probe(made).b), std::make_pair(5, 4));

    // Made in an earlier transaction, it is recorded like any other.
    {
        // Left uncommitted on purpose: the end of the block abandons it and brings a back from 6
        // to 5.
        Transaction later = model->beginTransaction();
        probe(made).setA(6);
        EXPECT_EQ(model->storageCount(), 1u);
    }
    EXPECT_EQ(probe(made).a, 5) << "the later transaction was abandoned";
    EXPECT_EQ(model->findElement(id), made);
}

// Abandoned, the level that made an element, or one outside it, takes it away
// with its changes, recorded or not.
TEST_F(ChangeStorageTest, AbandoningTheLevelThatMadeAnElementOrOneOutsideItTakesItAway)
{
    for (bool const abandonOuter : {false, true}) {
        SCOPED_TRACE(abandonOuter ? "the outer level abandoned" : "the maker abandoned");
        std::optional<Transaction> outer = model->beginTransaction();
        std::optional<Transaction> maker = model->beginTransaction();
        ModelElement made = makeProbe(model, tally);
        Uuid const id = made->identifier();
        probe(made).setA(1);
        if (abandonOuter) {
            // Makes the outer level the maker, so the change of b that follows falls in the level
            // about to be abandoned.
            finish(maker, End::Commit);
            probe(made).setB(2);
        }
        // Read before the level goes; `made` still holds the element, so the deletion is expected
        // only once that handle is reset.
        int const deleted = tally.deleted;
        (abandonOuter ? outer : maker).reset();
        EXPECT_FALSE(made) << "the element is dead";
        EXPECT_FALSE(model->findElement(id));
        made.reset();
        EXPECT_EQ(tally.deleted, deleted + 1);
        EXPECT_EQ(model->storageCount(), 0u);
        // Does nothing if the outer level was the one abandoned; otherwise it ends that level
        // before the next pass.
        outer.reset();
    }
}

TEST_F(ChangeStorageTest, ASnapshotThatFailsIsTakenAgainAtTheNextChange)
{
    // Levels: outer (which has recorded b of x), inner and the setter's own.
    // A change of a snapshots into the setter's record, then into the outer
    // level's, which lacks it; the second snapshot fails, so the setter stores
    // nothing; the next change snapshots both again.
    for (End innerEnd : {End::Abandon, End::Commit}) {
        SCOPED_TRACE(std::string("inner ") + text(innerEnd));
        ModelElement x = named("x");
        std::optional<Transaction> outer = model->beginTransaction();
        // Gives the outer level a record of x that holds b but lacks a, which is why a change of a
        // needs two snapshots.
        probe(x).setB(5);
        std::optional<Transaction> inner = model->beginTransaction();
        {
            // The first copy, into the setter's record, succeeds; the second, into the outer
            // level's, throws.
            testing::ScopedFailure failure("Probe::copyValue", 2);
            EXPECT_THROW(probe(x).setA(1), testing::InjectedFailure);
        }
        EXPECT_EQ(probe(x).a, 0);
        EXPECT_EQ(model->storageCount(), 1u) << "the failed setter's record went with its level";
        tally.calls.clear();
        probe(x).setA(2);
        // Had the failed attempt left a marked as recorded in the outer level, only one copy would
        // be made here.
        EXPECT_EQ(count("x.copyValue 1"), 2) << "the setter's record and the outer level's";

        finish(inner, innerEnd);
        EXPECT_EQ(probe(x).a, innerEnd == End::Commit ? 2 : 0);
        finish(outer, End::Commit);
        ChangeReport::Change const* reported = commits.last().find(x);
        ASSERT_NE(reported, nullptr);
        auto const* storage = static_cast<Probe::Storage const*>(reported->storage.get());
        EXPECT_EQ(storage->b, 0);
        // After an abandoned inner level a is 0 again, equal to its snapshot, so the outermost
        // commit clears its bit. b went from 0 to 5 and keeps x in the report either way.
        EXPECT_EQ(storage->bits.test(Probe::A), innerEnd == End::Commit);
        if (innerEnd == End::Commit) {
            EXPECT_EQ(storage->a, 0);
        }
    }
}

TEST_F(ChangeStorageTest, AFailedCommitKeepsTheRecordsForRetryOrUndo)
{
    // The commit fails before it starts, or while the second element's record
    // is being compared; either way the level stays open and whole.
    struct Failure {
        char const* point;
        int nth;
    };
    for (Failure failure : {Failure{"Transaction::commit", 1}, Failure{"Probe::revertUnchanged", 2}}) {
        for (End retry : {End::Commit, End::Abandon}) {
            SCOPED_TRACE(std::string(failure.point) + ", then " + text(retry));
            ModelElement x = makeProbe(model, tally);
            ModelElement y = makeProbe(model, tally);
            std::size_t const reports = commits.reports.size();
            std::optional<Transaction> transaction = model->beginTransaction();
            probe(x).setA(1);
            probe(y).setA(2);
            {
                // Armed after the setters have run, since each commits a transaction of its own
                // and would use up the count. The block ends before the retry, so the failure is
                // no longer armed then.
                testing::ScopedFailure armed(failure.point, failure.nth);
                EXPECT_THROW(transaction->commit(), testing::InjectedFailure);
            }
            EXPECT_TRUE(transaction->isOpen());
            // Both records must remain, even the one already compared when the second comparison
            // fails; an undo needs them to restore x and y.
            EXPECT_EQ(model->storageCount(), 2u);
            EXPECT_EQ(commits.reports.size(), reports);
            finish(transaction, retry);
            EXPECT_EQ(probe(x).a, retry == End::Commit ? 1 : 0);
            EXPECT_EQ(probe(y).a, retry == End::Commit ? 2 : 0);
            // The failed attempt must not have filed a report, so a successful retry adds exactly
            // one and an undo adds none.
            ASSERT_EQ(commits.reports.size(), reports + (retry == End::Commit ? 1 : 0));
            if (retry == End::Commit) {
                EXPECT_EQ(commits.last().changed.size(), 2u);
            }
        }
    }
}

TEST_F(ChangeStorageTest, AnUndoPutsTheContainerBack)
{
    ModelElement first = makeProbe(model, tally);
    ModelElement second = makeProbe(model, tally);
    struct Case {
        char const* name;
        ModelElementImpl* before;
        ModelElementImpl* during;
    };
    Case const cases[] = {
        {"none, then one", nullptr, first.getImpl()},
        {"one, then another", first.getImpl(), second.getImpl()},
        {"one, then none", first.getImpl(), nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement x = makeProbe(model, tally);
        // Set outside a transaction, so it is the state to return to and leaves no record.
        x->basicSetContainer(c.before, meta::Property(), 0);
        {
            Transaction abandoned = model->beginTransaction();
            x->basicSetContainer(c.during, meta::Property(), 0);
            // A second move in the same transaction: the undo must go back to the container held
            // before the first move, not to c.during. In the second row x goes from `first` to
            // `second`, is placed there again, and ends in `first`.
            x->basicSetContainer(second.getImpl(), meta::Property(), 1);
        }
        EXPECT_EQ(x->getContainer(), c.before);
    }
}

// A container may hold its members under more than one containment property:
// a member that moves from one of them to another within the same container
// has changed as much as one that moved to another container.
TEST_F(ChangeStorageTest, AMoveBetweenTwoContainmentPropertiesOfOneContainerIsRecordedReportedAndUndone)
{
    // The two properties live in a model of their own, apart from the one whose records and
    // reports are checked.
    Model const metaModel = Model::create();
    auto containment = [&](char16_t const* name) {
        return meta::Property(new meta::PropertyImpl(metaModel.getImpl(), generateNewUuid(), name,
                                                     ValueFlags::Sequence, true));
    };
    meta::Property const front = containment(u"front");
    meta::Property const back = containment(u"back");
    ModelElement const shelf = makeProbe(model, tally);
    struct Case {
        char const* name;
        std::vector<meta::Property const*> moves; // in order, each within the shelf
        End end;
        bool reported;
        meta::Property const* after; // the property the member is held under once the transaction ended
    };
    // In the last row the member goes front, back, front: the move is recorded while the
    // transaction is open, but the outermost commit finds no difference and leaves the member out.
    Case const cases[] = {
        {"moved, committed", {&back}, End::Commit, true, &back},
        {"moved, abandoned", {&back}, End::Abandon, false, &front},
        {"moved and moved back, committed", {&back, &front}, End::Commit, false, &front},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement const member = makeProbe(model, tally);
        member->basicSetContainer(shelf.getImpl(), front, 0);
        std::size_t const reports = commits.reports.size();
        std::optional<Transaction> transaction = model->beginTransaction();
        for (meta::Property const* to : c.moves) {
            // The container and the index are the same as before, so the property is the one thing
            // that tells the move from no move at all.
            member->basicSetContainer(shelf.getImpl(), *to, 0);
            EXPECT_EQ(member->getContainmentProperty(), *to);
        }
        EXPECT_EQ(model->storageCount(), 1u) << "the move is recorded";
        finish(transaction, c.end);

        EXPECT_EQ(member->getContainer(), shelf.getImpl());
        EXPECT_EQ(member->getContainmentProperty(), *c.after);
        if (c.end == End::Abandon) {
            EXPECT_EQ(commits.reports.size(), reports);
            continue;
        }
        // The commit files a report even when the moves cancel out; the member is then simply
        // missing from it.
        ASSERT_EQ(commits.reports.size(), reports + 1);
        ChangeReport::Change const* reported = commits.last().find(member);
        ASSERT_EQ(reported != nullptr, c.reported);
        if (reported) {
            EXPECT_TRUE(reported->storage->containerRecorded);
            // The old container is the shelf itself, the same as the present one, so here only the
            // old property shows what changed.
            EXPECT_EQ(reported->storage->oldContainer, shelf);
            EXPECT_EQ(reported->storage->oldContainmentProperty, front) << "reported with the property it left";
        }
    }
}

} // namespace
} // namespace qd::zero::test
