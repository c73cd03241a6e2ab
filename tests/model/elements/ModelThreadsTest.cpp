// Separate models used on separate threads at once: tracked sets, collection
// edits, creations into a containment map, destructions and nested levels
// abandoned or committed. Nothing is shared but the metamodel and the
// class-level query handles, which every thread reads.

#include "model/Behavior.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vel::test {
namespace {

constexpr int threadCount = 8;
constexpr int rounds = 100;

// Plain results, which the main thread checks after the join. The defaults differ from what a
// finished run leaves, so a thread that did nothing shows up.
struct Outcome {
    double stopTime = -1.0;
    std::size_t parameters = 0;
    std::size_t dimensions = 0;
    std::u16string name;
    std::size_t reports = 0;
    std::size_t elements = 0;
    bool sawQueryHandles = false;
};

std::u16string numbered(int i)
{
    std::string const digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

Variable addParameter(Model const& model, Behavior const& behavior, std::u16string const& name)
{
    Variable::Builder builder(model);
    builder.setName(name);
    return behavior->createIntoParameters(Variable::BuilderWrapper{builder}, newId());
}

// One thread's work on its own model: each round commits one change of every
// kind and abandons, at an inner and at the outermost level, changes of every kind.
Outcome workOnOwnModel(int thread)
{
    Outcome outcome;
    Model model = Model::create();
    // The observer writes to outcome by reference, so outcome is declared before the model and
    // outlives it.
    model->setCommitObserver([&outcome](std::shared_ptr<qd::zero::ChangeReport const> const&) { ++outcome.reports; });
    SimulationSettings const settings = SimulationSettings::create(model, newId());
    Behavior const behavior = Behavior::create(model, newId());
    Variable const variable = Variable::create(model, newId());
    // The three creations above have been reported already; taking them off at the end leaves the
    // reports of the rounds.
    std::size_t const reportsBefore = outcome.reports;
    for (int i = 0; i < rounds; ++i) {
        {
            qd::zero::Transaction outer = model->beginTransaction(true);
            settings->setStopTime(i);
            variable->getDimensionsMutable().push_back(i);
            // Thread 2, for example, writes "vc" in each round, so a name leaking in from another
            // thread's model would show.
            variable->setName(u"v" + std::u16string(1, static_cast<char16_t>(u'a' + thread)));
            Variable const kept = addParameter(model, behavior, u"p" + numbered(i));
            {
                // Leaving this block uncommitted must undo it on top of the open outer changes:
                // kept lives again under its p name and the parameter called extra is gone.
                qd::zero::Transaction inner = model->beginTransaction(true);
                settings->setStopTime(-1.0);
                variable->getDimensionsMutable().clear();
                variable->setName(u"renamed");
                kept->setName(u"q" + numbered(i));
                addParameter(model, behavior, u"extra");
                kept->destroy();
            } // abandoned
            outer.commit();
        }
        {
            // Abandoned at the outermost level, so it sends no report, and behavior comes back
            // with its parameters although it was destroyed last.
            qd::zero::Transaction abandoned = model->beginTransaction(true);
            settings->setSynchronizationPeriod(99.0);
            variable->getDimensionsMutable().push_back(-1);
            addParameter(model, behavior, u"gone");
            behavior->destroy();
        }
    }
    outcome.sawQueryHandles = &Variable::name() == &Variable::name() && !SimulationSettings::stopTime().getProperty().isNull();
    outcome.stopTime = settings->getStopTime();
    outcome.parameters = behavior->getParameters().size();
    outcome.dimensions = variable->getDimensions().size();
    outcome.name = variable->getName();
    outcome.elements = model->elementCount();
    outcome.reports -= reportsBefore;
    return outcome;
}

TEST(ModelThreadsTest, SeparateModelsChangeAndAbandonOnSeparateThreads)
{
    package();
    std::vector<Outcome> outcomes(threadCount);
    // All threads wait at the latch until the last has arrived, so the work can overlap instead of
    // running one after the other.
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&outcomes, &start, t] {
            start.arrive_and_wait();
            // Each thread writes its own slot of a vector that no longer grows, so no lock is
            // needed; t is captured by value because the loop goes on changing it.
            outcomes[static_cast<std::size_t>(t)] = workOnOwnModel(t);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < threadCount; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        Outcome const& outcome = outcomes[static_cast<std::size_t>(t)];
        // The last round commits i = 99; the -1.0 from the inner level must not remain.
        EXPECT_EQ(outcome.stopTime, rounds - 1);
        EXPECT_EQ(outcome.parameters, static_cast<std::size_t>(rounds));
        EXPECT_EQ(outcome.dimensions, static_cast<std::size_t>(rounds));
        EXPECT_EQ(outcome.name, u"v" + std::u16string(1, static_cast<char16_t>(u'a' + t)));
        EXPECT_EQ(outcome.reports, static_cast<std::size_t>(rounds)) << "one per committed round";
        // 103 elements: settings, behavior and variable, plus one kept parameter for each of the
        // 100 rounds.
        EXPECT_EQ(outcome.elements, static_cast<std::size_t>(3 + rounds));
        EXPECT_TRUE(outcome.sawQueryHandles);
    }
}

} // namespace
} // namespace vel::test
