// What the transaction core keeps between transactions and what it lets go:
// levels reused after a failure start clean, destroyed elements are freed
// once nothing can bring them back, reports leave their model free to go,
// and identifiers and failure counts hold across threads.

#include "support/CommitLog.hpp"
#include "support/Ending.hpp"
#include "support/Probe.hpp"

#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace qd::zero::test {
namespace {

// These tests check what outlives a transaction: state left in a level, memory of destroyed
// elements, commit reports, and counters shared by threads. The fixture tests change probe
// elements in nested levels, end those levels by commit or by leaving scope, and then read the
// tally, the index and the reports. The thread tests use no fixture; each worker writes only to
// its own slot, and results are read after the joins.
class TransactionReuseTest : public ::testing::Test {
protected:
    // Injected failures live outside the fixture, so they are cleared here even when a test stops
    // early at an ASSERT.
    void TearDown() override { testing::clearInjectedFailures(); }

    // Declared before the model and so destroyed after it: elements freed along with the model
    // still find their tally.
    ProbeTally tally;
    Model model = Model::create();
};

TEST_F(TransactionReuseTest, ALevelReusedAfterAFailedCommitStartsClean)
{
    CommitLog commits(model);
    ModelElement kept = makeProbe(model, tally);
    ModelElement doomed = makeProbe(model, tally);
    {
        // The optionals let one scope serve both endings: left engaged they abandon their levels
        // at the closing brace, inner before outer.
        std::optional<Transaction> outer = model->beginTransaction();
        std::optional<Transaction> inner = model->beginTransaction();
        ModelElement made = makeProbe(model, tally);
        probe(kept).setA(1);
        doomed->destroy();
        {
            // Armed only after destroy(), which commits a level of its own and would otherwise
            // meet the failure first. The block disarms it again before the commits further down.
            testing::ScopedFailure failure("Transaction::commit");
            EXPECT_THROW(inner->commit(), testing::InjectedFailure);
        }
        EXPECT_TRUE(inner->isOpen());
        EXPECT_THROW(throw std::runtime_error("the caller gives up"), std::runtime_error);
        // Both levels end uncommitted, as they would while the exception unwinds.
    }
    EXPECT_EQ(probe(kept).a, 0);
    EXPECT_TRUE(doomed);
    EXPECT_TRUE(commits.reports.empty());

    // Two levels deep again, on the levels just left: nothing of before is in them.
    std::optional<Transaction> outer = model->beginTransaction();
    std::optional<Transaction> inner = model->beginTransaction();
    probe(kept).setB(2);
    // Only kept has changed in these new levels, so one storage is expected; anything left from
    // the failed commit would add to it.
    EXPECT_EQ(model->storageCount(), 1u);
    finish(inner, End::Commit);
    finish(outer, End::Commit);
    ASSERT_EQ(commits.reports.size(), 1u);
    ChangeReport const& report = commits.last();
    EXPECT_TRUE(report.created.empty());
    EXPECT_TRUE(report.destroyed.empty());
    ASSERT_EQ(report.changed.size(), 1u);
    EXPECT_EQ(report.changed[0].element, kept);
    // A was set to 1 and abandoned, B was set to 2 and committed, so only the bit for B may be
    // set.
    EXPECT_FALSE(report.changed[0].storage->bits.test(Probe::A)) << "the abandoned change is not reported";
    EXPECT_TRUE(report.changed[0].storage->bits.test(Probe::B));
}

TEST_F(TransactionReuseTest, ADestroyedElementIsFreedOnceNothingHoldsItAndNoLevelCanBringItBack)
{
    struct Case {
        bool heldAfterCommit;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.heldAfterCommit ? "still held after the commit" : "let go inside the transaction");
        ModelElement element = makeProbe(model, tally);
        Uuid const id = element->identifier();
        // The tally runs on through both cases, so each case compares with its own starting count.
        int const deleted = tally.deleted;
        std::optional<Transaction> outer = model->beginTransaction();
        element->destroy(); // commits its own level into the outer one
        // Two handles now exist. Resetting both leaves only the open outer level to keep the
        // element; resetting one leaves held as well.
        ModelElement held = element;
        element.reset();
        if (!c.heldAfterCommit) {
            held.reset();
        }
        EXPECT_EQ(tally.deleted, deleted) << "the outer level could still bring it back";
        EXPECT_FALSE(model->findElement(id, Model::FindBehavior::IncludeDestroyed).isNull());

        // With no handle left, this commit itself must free the element. In the other case the
        // free waits for held.reset() below.
        finish(outer, End::Commit);
        if (c.heldAfterCommit) {
            EXPECT_EQ(tally.deleted, deleted);
            EXPECT_EQ(model->findElement(id, Model::FindBehavior::IncludeDestroyed), held)
                << "findable while something holds it";
            held.reset();
        }
        EXPECT_EQ(tally.deleted, deleted + 1);
        EXPECT_TRUE(model->findElement(id, Model::FindBehavior::IncludeDestroyed).isNull());
    }
    EXPECT_EQ(model->elementCount(), 0u);
}

TEST_F(TransactionReuseTest, AnAbandonedDestructionKeepsTheElementInTheIndexAndAliveAfterwards)
{
    ModelElement element = makeProbe(model, tally);
    Uuid const id = element->identifier();
    {
        Transaction outer = model->beginTransaction();
        element->destroy();
        // The last handle goes while the element is destroyed, so the undo has to work without
        // help from the test.
        element.reset();
    } // abandoned: the element lives again, held by the model alone
    ModelElement found = model->findElement(id);
    ASSERT_FALSE(found.isNull());
    EXPECT_TRUE(found);
    // No level is open here, so the destruction is final at once and found is the only thing
    // keeping the element. The count is taken after it, so the rise by one belongs to
    // found.reset().
    found->destroy();
    int const deleted = tally.deleted;
    found.reset();
    EXPECT_EQ(tally.deleted, deleted + 1);
}

TEST_F(TransactionReuseTest, AReportKeptByTheObserverDoesNotKeepItsModel)
{
    std::vector<std::shared_ptr<ChangeReport const>> kept;
    ModelElement element = makeProbe(model, tally);
    // Set after makeProbe, so the creation is not among the reports; setA(3), made outside any
    // transaction, yields exactly one.
    model->setCommitObserver([&](std::shared_ptr<ChangeReport const> const& report) { kept.push_back(report); });
    probe(element).setA(3);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->changed.size(), 1u);
    // The report carries the value from before the change: 0, not 3.
    EXPECT_EQ(static_cast<Probe::Storage const&>(*kept[0]->changed[0].storage).a, 0);

    // Drops the last model handle while an element handle and a report are still held; neither may
    // keep the model alive.
    model = Model();
    EXPECT_FALSE(element->getModel()) << "the model went with its last handle";
    EXPECT_EQ(static_cast<Probe::Storage const&>(*kept[0]->changed[0].storage).a, 0) << "the report still reads";
}

TEST(TransactionThreadsTest, IdentifiersAreUniqueAcrossThreadsAndRandomOfVersionFour)
{
    constexpr int threadCount = 8;
    constexpr int perThread = 5000;
    // Sized before the threads start, so the outer vector never moves and each thread appends to
    // its own inner one without a lock.
    std::vector<std::vector<Uuid>> made(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i) {
                made[static_cast<std::size_t>(t)].push_back(generateNewUuid());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<Uuid> distinct;
    for (auto const& ids : made) {
        for (Uuid const& id : ids) {
            EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);
            EXPECT_EQ(id.variant(), boost::uuids::uuid::variant_rfc_4122);
            distinct.insert(id);
        }
    }
    // The set drops duplicates, so a single repeat among the 8 * 5000 = 40000 identifiers makes it
    // smaller.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threadCount * perThread));
}

TEST(TransactionThreadsTest, CallCountsAddUpTheCallsOfEveryThreadAndAnArmedPointFailsOnce)
{
    // There is no fixture TearDown here, so the test clears counts and armed failures itself,
    // before and after.
    testing::clearInjectedFailures();
    constexpr int threadCount = 4;
    constexpr int perThread = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < perThread; ++i) {
                testing::failurePoint("test.threads.count");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(testing::callCount("test.threads.count"), threadCount * perThread) << "ended threads count too";

    // Armed from here, the next call on any thread throws, and only that one.
    testing::injectFailure("test.threads.count", 1);
    int failures = 0;
    // Of the three calls the first throws and the other two pass, which leaves failures at 1.
    std::thread([&] {
        for (int i = 0; i < 3; ++i) {
            try {
                testing::failurePoint("test.threads.count");
            } catch (testing::InjectedFailure const&) {
                ++failures;
            }
        }
    }).join();
    EXPECT_EQ(failures, 1);
    // Arming does not restart the count, and the call that throws is counted too: 1000 + 3 = 1003.
    EXPECT_EQ(testing::callCount("test.threads.count"), threadCount * perThread + 3);
    testing::clearInjectedFailures();
    EXPECT_EQ(testing::callCount("test.threads.count"), 0);
}

TEST(TransactionThreadsTest, SeparateModelsChangeOnSeparateThreads)
{
    // Each thread its own model, with nested levels, undos and commits.
    constexpr int threadCount = 4;
    // Starts at -1, the value the abandoned level writes, so a thread that never finished and an
    // undo that failed both differ from the expected 199.
    std::vector<int> results(threadCount, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&results, t] {
            ProbeTally tally;
            Model model = Model::create();
            ModelElement element = makeProbe(model, tally);
            for (int i = 0; i < 200; ++i) {
                Transaction outer = model->beginTransaction();
                probe(element).setA(i);
                {
                    // Ends uncommitted at the brace, putting a back to i before the outer commit;
                    // the last round leaves 199.
                    Transaction abandoned = model->beginTransaction();
                    probe(element).setA(-1);
                }
                outer.commit();
            }
            results[static_cast<std::size_t>(t)] = probe(element).a;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(results, std::vector<int>(threadCount, 199));
}

} // namespace
} // namespace qd::zero::test
