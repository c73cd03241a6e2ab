// Builders and orchestrators: creation in a change scope of its own, the
// identifier and model rules, one element per builder, and what an
// orchestrator leaves behind when it goes.

#include "support/CommitLog.hpp"
#include "support/Probe.hpp"
#include "support/ProbeBuilder.hpp"

#include "qd/zero/FrameworkMessage.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <boost/uuid/uuid.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace qd::zero::test {
namespace {

using Orchestrator = ModelElement::Builder::Orchestrator;

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { testing::clearInjectedFailures(); }

    ProbeTally tally;
    Model model = Model::create();
    CommitLog commits{model};
};

TEST_F(BuilderTest, CreatingWithoutAModelIsRefused)
{
    struct Case {
        char const* name;
        void (*create)(ProbeBuilder& builder);
    };
    Case const cases[] = {
        {"create", [](ProbeBuilder& builder) { (void)builder.create(generateNewUuid()); }},
        {"doCreate directly", [](ProbeBuilder& builder) { (void)builder.doCreate(false, generateNewUuid()); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeBuilder builder(tally);
        builder.setA(1);
        int const transactions = testing::callCount("Model::beginTransaction");
        try {
            c.create(builder);
            ADD_FAILURE() << "created without a model";
        } catch (FrameworkMessageException const& e) {
            EXPECT_EQ(e.GetID(), "qd0:messages:CannotCreateWithoutModel");
        }
        EXPECT_EQ(testing::callCount("Model::beginTransaction"), transactions);

        builder.setModel(model);
        EXPECT_TRUE(builder.create(Uuid())) << "the same builder, given a model";
    }
}

TEST_F(BuilderTest, CreateKeepsAGivenIdentifierAndMakesOneForANilOne)
{
    Uuid const given = generateNewUuid();
    struct Case {
        char const* name;
        Uuid id;
    };
    for (Case const& c : {Case{"given", given}, Case{"nil", Uuid()}}) {
        SCOPED_TRACE(c.name);
        ProbeBuilder builder(model, tally);
        builder.setA(3);
        ModelElement made = builder.create(c.id);
        ASSERT_TRUE(made);
        if (c.id.is_nil()) {
            EXPECT_FALSE(made->identifier().is_nil());
            EXPECT_NE(made->identifier(), given);
        } else {
            EXPECT_EQ(made->identifier(), given);
        }
        EXPECT_EQ(model->findElement(made->identifier()), made);
        EXPECT_EQ(probe(made).a, 3);
        EXPECT_EQ(commits.last().created, std::vector<ModelElement>{made}) << "one transaction, one report";
        EXPECT_TRUE(builder.orchestrator == nullptr) << "the local orchestrator is gone";
    }
}

TEST_F(BuilderTest, AFailedCreationLeavesNothingBehind)
{
    // A parent with A set and two children; each case fails at another step.
    // Transactions open in this order: create (1), the parent's setter (2),
    // then per child its create and its setter (3, 4 and 5, 6); they commit
    // as the parent's setter (1), per child its setter and its create (2, 3
    // and 4, 5), then create (6). Inside an outer transaction that has
    // changed nothing yet, the creation shares the outer level: it opens and
    // commits no transaction of its own, and the others count from 1 without
    // it (its children find the level holding their parent, and open theirs).
    struct Case {
        char const* name;
        char const* point; // a failure point, or null
        int nth;
        int nthInside;  // the same point inside the outer transaction; 0 when there is none
        bool parentFails;
        int childFails; // the child whose constructor fails, or -1
        int made;       // probes fully constructed before the failure
    };
    Case const cases[] = {
        {"the parent's constructor", nullptr, 0, 0, true, -1, 0},
        {"the second child's constructor", nullptr, 0, 0, false, 1, 2},
        {"the parent's setter", "Model::beginTransaction", 2, 1, false, -1, 0},
        {"the second child's transaction", "Model::beginTransaction", 5, 4, false, -1, 2},
        {"the first child's notification", "ModelElement::notifyModifying", 2, 2, false, -1, 1},
        {"the second child's setter commit", "Transaction::commit", 4, 4, false, -1, 2},
        {"the creation's own commit", "Transaction::commit", 6, 0, false, -1, 3},
    };
    for (bool insideOuter : {false, true}) {
        for (Case const& c : cases) {
            if (insideOuter && c.point && c.nthInside == 0) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) + (insideOuter ? ", inside an outer transaction" : ""));
            std::size_t const elements = model->elementCount();
            int const deleted = tally.deleted;
            std::size_t const reports = commits.reports.size();
            std::optional<Transaction> outer;
            if (insideOuter) {
                outer.emplace(model->beginTransaction());
            }
            {
                ProbeBuilder builder(model, tally);
                builder.setA(1);
                builder.failInConstructor = c.parentFails;
                for (int i = 0; i < 2; ++i) {
                    ProbeBuilder& child = builder.addChild();
                    child.setA(10 + i);
                    child.failInConstructor = i == c.childFails;
                }
                std::optional<testing::ScopedFailure> failure;
                if (c.point) {
                    failure.emplace(c.point, insideOuter ? c.nthInside : c.nth);
                }
                EXPECT_ANY_THROW((void)builder.create(Uuid()));
            }
            EXPECT_EQ(model->elementCount(), elements);
            EXPECT_EQ(model->storageCount(), 0u);
            EXPECT_EQ(model->transactionDepth(), insideOuter ? 1u : 0u);
            EXPECT_EQ(commits.reports.size(), reports);
            if (outer) {
                outer->commit();
                outer.reset();
                EXPECT_TRUE(commits.last().created.empty());
            }
            EXPECT_EQ(tally.deleted - deleted, c.made) << "every probe that was made is freed again";
        }
    }
}

// A creation inside an open transaction shares its level only while that
// level has changed, made and destroyed nothing: undoing the level on a
// failed creation then undoes the creation alone. Once the level holds
// anything, the creation opens a level of its own, and its failure leaves
// what the enclosing level did before it.
TEST_F(BuilderTest, ACreationSharesTheEnclosingLevelOnlyWhileThatLevelHoldsNothing)
{
    ModelElement const changed = makeProbe(model, tally);
    ModelElement const doomed = makeProbe(model, tally);
    using Elements = std::pair<ModelElement, ModelElement> const&; // the changed one, the doomed one
    struct Case {
        char const* name;
        std::function<void(Elements)> before;
        std::size_t depthWhileCreating;
        // What the enclosing level did, as it stands once a creation failed.
        std::function<bool(Elements)> kept;
    };
    Case const cases[] = {
        {"nothing", [](Elements) {}, 1, [](Elements) { return true; }},
        {"a change", [](Elements e) { probe(e.first).setA(7); }, 2, [](Elements e) { return probe(e.first).a == 7; }},
        {"a creation", [&](Elements) { (void)makeProbe(model, tally); }, 2, [](Elements) { return true; }},
        {"a destruction", [](Elements e) { e.second->destroy(); }, 2, [](Elements e) { return !e.second->alive; }},
    };
    std::pair<ModelElement, ModelElement> const elements(changed, doomed);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("the enclosing level holds ") + c.name);
        std::size_t const before = model->elementCount();
        std::optional<Transaction> outer(model->beginTransaction());
        c.before(elements);
        std::size_t const held = model->elementCount();

        std::size_t depthSeen = 0;
        {
            ProbeBuilder builder(model, tally);
            builder.setA(1);
            builder.onMake = [&] { depthSeen = model->transactionDepth(); };
            ModelElement const made = builder.create(Uuid());
            EXPECT_EQ(probe(made).a, 1);
        }
        EXPECT_EQ(depthSeen, c.depthWhileCreating);
        EXPECT_EQ(model->transactionDepth(), 1u);
        EXPECT_EQ(model->elementCount(), held + 1) << "the creation stays with the enclosing level";
        {
            ProbeBuilder failing(model, tally);
            failing.failInConstructor = true;
            EXPECT_ANY_THROW((void)failing.create(Uuid()));
        }
        EXPECT_EQ(model->transactionDepth(), 1u) << "the enclosing level stays open";
        EXPECT_EQ(model->elementCount(), held + 1) << "only the failed creation is undone";
        EXPECT_TRUE(c.kept(elements));

        outer.reset(); // abandoned: back to before the transaction
        EXPECT_EQ(model->elementCount(), before);
        EXPECT_EQ(probe(changed).a, 0);
        EXPECT_TRUE(doomed->alive);
    }
}

TEST_F(BuilderTest, AnOrchestratorMakesOneElementPerBuilder)
{
    Orchestrator orchestrator;
    ProbeBuilder builder(model, tally);
    orchestrator.addBuilder(builder);
    EXPECT_EQ(builder.orchestrator, &orchestrator);

    ModelElement first = builder.create(Uuid());
    EXPECT_EQ(orchestrator.getCreatedElement(builder), first);
    EXPECT_EQ(builder.create(Uuid()), first) << "asked again, the same element";
    EXPECT_EQ(builder.doCreate(true, generateNewUuid()), first);

    first->destroy();
    ModelElement second = builder.create(Uuid());
    EXPECT_TRUE(second);
    EXPECT_FALSE(second == first) << "a dead element is made again";
    EXPECT_EQ(orchestrator.getCreatedElement(builder), second);

    // The constructor from a builder records with the builder's orchestrator.
    ModelElement direct(new Probe(builder, generateNewUuid(), tally, 0, false));
    EXPECT_EQ(orchestrator.getCreatedElement(builder), direct);

    orchestrator.commit();
    EXPECT_TRUE(orchestrator.isCommitted());
    EXPECT_EQ(orchestrator.getCreatedElement(builder), direct) << "records stay readable";
}

TEST_F(BuilderTest, ChildBuildersJoinTheParentsOrchestrator)
{
    Orchestrator orchestrator;
    ProbeBuilder parent(model, tally);
    ProbeBuilder& child = parent.addChild();
    orchestrator.addBuilder(parent);

    ModelElement made = parent.create(Uuid());
    ASSERT_EQ(probe(made).members.size(), 1u);
    EXPECT_EQ(child.orchestrator, &orchestrator);
    EXPECT_EQ(orchestrator.getCreatedElement(child), probe(made).members.front());
    EXPECT_EQ(probe(made).members.front()->getContainer(), made.getImpl());
}

TEST_F(BuilderTest, AnOrchestratorThatGoesLetsGoOfItsBuilders)
{
    struct Case {
        char const* name;
        bool builderGoesFirst;
        bool movedElsewhere;
    };
    Case const cases[] = {
        {"the orchestrator goes first", false, false},
        {"the builder goes first", true, false},
        {"the builder moves to another orchestrator", false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ProbeBuilder> builder(std::in_place, model, tally);
        std::optional<Orchestrator> orchestrator(std::in_place);
        Orchestrator other;
        orchestrator->addBuilder(*builder);
        ModelElement made = builder->create(Uuid());
        ASSERT_EQ(orchestrator->getCreatedElement(*builder), made);

        if (c.movedElsewhere) {
            other.addBuilder(*builder);
            EXPECT_EQ(builder->orchestrator, &other);
            EXPECT_TRUE(orchestrator->getCreatedElement(*builder).isNull()) << "its record went with it";
            EXPECT_FALSE(builder->create(Uuid()) == made) << "the new orchestrator knows nothing of it";
        }
        if (c.builderGoesFirst) {
            builder.reset(); // the orchestrator must not reach it when it goes
        }
        orchestrator.reset();
        if (builder) {
            EXPECT_EQ(builder->orchestrator, c.movedElsewhere ? &other : nullptr);
        }
        EXPECT_TRUE(made) << "the elements stay with their model";
    }
}

TEST_F(BuilderTest, TheFallbacksRefuseAPropertyTheClassDoesNotOwn)
{
    meta::Property foreign =
        meta::createMetaElement<meta::PropertyImpl>(model, generateNewUuid(), u"weight", ValueFlags::Single, false);
    ProbeBuilder builder(model, tally);
    ModelElement::Builder& framework = builder;

    auto expectRefusal = [&](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (std::invalid_argument const& e) {
            std::string const text = e.what();
            EXPECT_NE(text.find("weight"), std::string::npos) << text;
            EXPECT_NE(text.find("qd.zero.ModelElement"), std::string::npos) << text;
        }
    };
    expectRefusal([&] { framework.setOrAdd(foreign, Value()); });
    std::unique_ptr<ModelElement::Builder> child = std::make_unique<ProbeBuilder>(model, tally);
    expectRefusal([&] { framework.setOrAdd(foreign, child); });
    EXPECT_TRUE(child) << "a refused child builder stays with the caller";
    EXPECT_FALSE(builder.bits.any());
}

} // namespace
} // namespace qd::zero::test
