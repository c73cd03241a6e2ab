// Elements coming into a model: indexed by their constructor, recorded by
// the level they were made in, reported once notified, and gone without a
// trace when their construction fails part-way.

#include "support/CommitLog.hpp"
#include "support/Probe.hpp"
#include "support/ProbeBuilder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace qd::zero::test {
namespace {

// Builds probe elements inside and outside open transactions and checks what the model keeps of
// them, using element and storage counts, lookup by identifier and the reports gathered in
// commits. The fixture shares one model between all rows of a test, so counts and reports are
// mostly compared with a baseline taken in the same row. Leaving a level without commit abandons
// it, which is how the tests undo work. The commit log is built from the model and must stay
// declared below it.
class ElementConstructionTest : public ::testing::Test {
protected:
    ProbeTally tally;
    Model model = Model::create();
    CommitLog commits{model};
};

TEST_F(ElementConstructionTest, AConstructorThatFailsAfterItsSettersLeavesNoTrace)
{
    // The probe's constructor sets A through its notifying setter, then fails,
    // inside levels opened around it (creation always runs inside one); what
    // the levels recorded of it must go before its memory does (this runs
    // under AddressSanitizer too).
    struct Case {
        char const* name;
        // How many nested transactions are open while the constructor fails; the depth must be the
        // same afterwards.
        int openLevels;
        bool commitAfterwards;
        bool orchestrated;
    };
    Case const cases[] = {
        {"inside one level, then commit", 1, true, false},
        {"inside two levels, then abandon", 2, false, false},
        {"inside one level, recorded by an orchestrator, then commit", 1, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the levels open, so their commit can report it as changed but not as
        // created.
        ModelElement bystander = makeProbe(model, tally);
        // Optionals let each level be opened and closed at a chosen moment; a vector promises no
        // innermost-first order when it destroys its elements.
        std::vector<std::optional<Transaction>> levels(c.openLevels);
        for (auto& level : levels) {
            level.emplace(model->beginTransaction());
            // Gives every level a change of its own: with two levels, a rises by 2. Without it the
            // commit below would have nothing legitimate to report.
            probe(bystander).setA(probe(bystander).a + 1);
        }
        // Counted after the bystander's changes, so whatever those added is in the baseline and a
        // difference can only come from the failed probe.
        std::size_t const elements = model->elementCount();
        std::size_t const storages = model->storageCount();
        ProbeBuilder builder(model, tally);
        builder.setA(5);
        std::optional<ModelElement::Builder::Orchestrator> orchestrator;
        if (c.orchestrated) {
            orchestrator.emplace();
            orchestrator->addBuilder(builder);
        }
        // The counter is static and keeps growing from row to row, so only the step of one counts.
        int const freed = Probe::freed;

        // When a constructor throws, the new expression itself releases the memory and hands back
        // no pointer, so there is nothing here to delete.
        EXPECT_THROW((void)new Probe(builder, generateNewUuid(), tally, 5, true), std::runtime_error);

        EXPECT_EQ(Probe::freed, freed + 1);
        EXPECT_EQ(model->elementCount(), elements);
        EXPECT_EQ(model->storageCount(), storages);
        // The level that creation runs in must have been closed by the failure, leaving just the
        // ones opened above.
        EXPECT_EQ(model->transactionDepth(), static_cast<std::size_t>(c.openLevels));
        if (orchestrator) {
            // The builder was registered but its element never came to be, so the answer must be
            // null and not a pointer to freed memory.
            EXPECT_TRUE(orchestrator->getCreatedElement(builder).isNull());
            orchestrator.reset();
        }
        std::size_t const reports = commits.reports.size();
        // Levels nest, so they close innermost first: with two open, levels[1] goes before
        // levels[0].
        for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
            if (c.commitAfterwards) {
                (*level)->commit();
            }
            // Destroying a transaction that was not committed abandons it; after a commit this
            // only disposes of the finished object.
            level->reset();
        }
        if (c.commitAfterwards) {
            // An assertion that stops the test, because the lines below read the last report and
            // its first entry.
            ASSERT_EQ(commits.reports.size(), reports + 1);
            EXPECT_TRUE(commits.last().created.empty());
            ASSERT_EQ(commits.last().changed.size(), 1u);
            EXPECT_EQ(commits.last().changed.front().element, bystander);
        }
    }
}

TEST_F(ElementConstructionTest, AnElementMadeInALevelLivesAndDiesWithIt)
{
    // Reported created or not, an element made inside a level is that level's work.
    struct Case {
        bool notified;
        bool commit;
        // Survival follows commit alone, while being reported needs both the notification and the
        // commit.
        bool survives;
        bool reported;
    };
    Case const cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, false, false},
        {false, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.notified ? "notified" : "not notified") + ", " + (c.commit ? "commit" : "abandon"));
        std::size_t const reports = commits.reports.size();
        // Declared outside the block so that the handle outlives the level and can be asked about
        // the element afterwards.
        ModelElement element;
        {
            Transaction transaction = model->beginTransaction();
            element = ModelElement(new Probe(model.getImpl(), generateNewUuid(), tally));
            EXPECT_EQ(model->findElement(element->identifier()), element) << "indexed by its constructor";
            if (c.notified) {
                element->notifyCreated();
            }
            if (c.commit) {
                transaction.commit();
            }
        }
        EXPECT_EQ(static_cast<bool>(element), c.survives);
        // The identifier can still be read through the handle of a dead element; after an abandon
        // the lookup must no longer lead to it.
        EXPECT_EQ(model->findElement(element->identifier()) == element, c.survives);
        // The count is checked first, since without a new report last() would still show an
        // earlier row's commit; the emptiness check then guards front().
        bool const reported = commits.reports.size() > reports && !commits.last().created.empty()
                              && commits.last().created.front() == element;
        EXPECT_EQ(reported, c.reported);
    }
}

TEST_F(ElementConstructionTest, AnElementMadeOutsideAndReportedInsideBelongsToThatLevel)
{
    // Constructed with no level open, so nothing but the notification below ties it to the
    // transaction.
    ModelElement element(new Probe(model.getImpl(), generateNewUuid(), tally));
    {
        Transaction abandoned = model->beginTransaction();
        element->notifyCreated();
    }
    EXPECT_FALSE(element) << "the report made it part of the abandoned work";
    // An absolute zero works here because this element is the only one the test makes in its fresh
    // model.
    EXPECT_EQ(model->elementCount(), 0u);
}

} // namespace
} // namespace qd::zero::test
