// What destroying an element calls, in which order, and that a destruction
// that fails or is abandoned leaves the element and its container as they were.

#include "support/CommitLog.hpp"
#include "support/Probe.hpp"

#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

using Calls = std::vector<std::string>;

// Fixture for destroying elements that may sit in a container and hold members of their own.
// Containment is kept in two places, the container's member list and the member's pointer back,
// and the helpers here write and check both. The tally records the calls made on the probes, while
// the commit log shows what was finally reported.
class ElementDestructionTest : public ::testing::Test {
protected:
    // Injected failures outlive a single test, so one left armed earlier could otherwise strike in
    // the middle of this one.
    void SetUp() override { testing::clearInjectedFailures(); }

    // `member` becomes a contained member of `container`.
    static void contain(ModelElement const& container, ModelElement const& member)
    {
        // The push comes first because the position passed next is size() - 1: the first member
        // gets 0, the second 1.
        probe(container).members.push_back(member);
        member->basicSetContainer(container.getImpl(), meta::Property(), probe(container).members.size() - 1);
    }

    // x sits in `parent` and contains `m`.
    struct Family {
        ModelElement parent;
        ModelElement x;
        ModelElement m;
    };

    // Builds the chain parent, x, m, so that destroying x has both a container to leave and a
    // member to take along.
    Family makeFamily()
    {
        Family family{makeProbe(model, tally), makeProbe(model, tally), makeProbe(model, tally)};
        contain(family.parent, family.x);
        contain(family.x, family.m);
        return family;
    }

    // Checks each link from both ends, since a partial undo could restore the list but not the
    // pointer back, or the reverse.
    static void expectIntact(Family const& family)
    {
        EXPECT_TRUE(family.x);
        EXPECT_TRUE(family.m);
        EXPECT_EQ(family.x->getContainer(), family.parent.getImpl());
        EXPECT_EQ(probe(family.parent).members, std::vector<ModelElement>{family.x});
        EXPECT_EQ(family.m->getContainer(), family.x.getImpl());
        EXPECT_EQ(probe(family.x).members, std::vector<ModelElement>{family.m});
    }

    ProbeTally tally;
    Model model = Model::create();
    CommitLog commits{model};
};

TEST_F(ElementDestructionTest, DestructionTakesTheElementDownInOrder)
{
    struct Case {
        char const* name;
        bool proxy;
        bool contained;   // x is a member of "parent"
        bool withMember;  // x contains "m"
        bool keepContainer;
        // The expected calls in exact order, each written as the probe's name, the method and,
        // where there is one, the other element.
        Calls calls;
    };
    Case const cases[] = {
        {"plain", false, false, false, false,
         {"x.disassociateIncoming", "x.doDestroy", "x.invalidate", "x.notifyDestroying"}},
        {"a proxy keeps its references", true, false, false, false,
         {"x.doDestroy", "x.invalidate", "x.notifyDestroying"}},
        {"contained: the container lets go first", false, true, false, false,
         {"parent.inverseRemove x", "x.disassociateIncoming", "x.doDestroy", "x.invalidate", "x.notifyDestroying"}},
        {"contained, the container kept", false, true, false, true,
         {"x.disassociateIncoming", "x.doDestroy", "x.invalidate", "x.notifyDestroying"}},
        {"its member goes with it, inside doDestroy", false, false, true, false,
         {"x.disassociateIncoming", "x.doDestroy", "x.inverseRemove m", "m.disassociateIncoming", "m.doDestroy",
          "m.invalidate", "m.notifyDestroying", "x.invalidate", "x.notifyDestroying"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ModelElement parent = makeNamedProbe(model, tally, "parent");
        // Built by hand so that it can be turned into a proxy before it is reported as created.
        ModelElement x(new Probe(model.getImpl(), generateNewUuid(), tally, "x"));
        if (c.proxy) {
            x->makeProxy(ProxyId{{u"elsewhere", u"x"}, boost::none});
        }
        x->notifyCreated();
        if (c.contained) {
            contain(parent, x);
        }
        // Made in every row but contained only in some; otherwise it stands apart and must not
        // appear in the calls.
        ModelElement m = makeNamedProbe(model, tally, "m");
        if (c.withMember) {
            contain(x, m);
        }
        // Drops what the setup recorded, so the comparison sees the destruction alone.
        tally.calls.clear();

        x->destroyRecursively(true, c.keepContainer, false);

        // Every call came while x was still alive; afterwards it is dead and
        // is left alone. (Snapshots and the commit's checks are not destruction.)
        Calls calls = tally.takeCalls();
        std::erase_if(calls, [](std::string const& call) {
            return call.find(".copyValue") != std::string::npos || call.find(".revertUnchanged") != std::string::npos;
        });
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(x);
        // Destroying a dead element again must do nothing; the tally was emptied by takeCalls, so
        // a single new call would show.
        x->destroy();
        EXPECT_TRUE(tally.calls.empty());
        // With the container kept, both ends of the link stay: the dead x still points to parent,
        // and parent still lists one member. In the other rows both are gone.
        EXPECT_EQ(x->getContainer(), c.contained && c.keepContainer ? parent.getImpl() : nullptr);
        EXPECT_EQ(probe(parent).members.size(), c.contained && c.keepContainer ? 1u : 0u);
        // The member comes first because its destruction finishes inside x's doDestroy, before x's
        // own is complete.
        std::vector<ModelElement> const destroyed = c.withMember ? std::vector<ModelElement>{m, x} : std::vector<ModelElement>{x};
        EXPECT_EQ(commits.last().destroyed, destroyed);
        EXPECT_FALSE(model->isInTransaction());
    }
}

TEST_F(ElementDestructionTest, AnAbandonedDestructionGivesTheContainerItsMemberBack)
{
    Family family = makeFamily();
    {
        Transaction abandoned = model->beginTransaction();
        family.x->destroy();
        // Checked while the level is still open, to prove that the destruction took effect and the
        // intact family below is the result of undoing it.
        ASSERT_FALSE(family.x);
        ASSERT_TRUE(probe(family.parent).members.empty());
    }
    expectIntact(family);
}

TEST_F(ElementDestructionTest, ADestructionThatFailsLeavesEverythingAsItWas)
{
    // Each failure strikes at another step of the destruction.
    struct Case {
        char const* point;
        // Which hit of the point fails, counted from 1. Destroying x nests m's destruction, so the
        // second beginTransaction is m's, but the first commit is also m's, as the inner one
        // finishes first.
        int nth;
        char const* step;
    };
    Case const cases[] = {
        {"Model::beginTransaction", 1, "opening x's transaction"},
        {"ModelElement::notifyModifying", 1, "the container letting go of x"},
        {"Probe::copyValue", 1, "snapshotting the container's members"},
        {"Model::beginTransaction", 2, "opening the member's transaction"},
        {"ModelElement::notifyModifying", 2, "x letting go of its member"},
        {"Transaction::commit", 1, "committing the member's destruction"},
        {"Transaction::commit", 2, "committing x's destruction"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(c.nth) + ": " + c.step);
        // Built before the failure is armed, so that nothing in the setup can count toward nth.
        Family family = makeFamily();
        std::size_t const reports = commits.reports.size();
        {
            // The block disarms the failure before the checks, which then run undisturbed.
            testing::ScopedFailure failure(c.point, c.nth);
            EXPECT_THROW(family.x->destroy(), testing::InjectedFailure);
        }
        expectIntact(family);
        EXPECT_FALSE(model->isInTransaction());
        // No report may come out even in the last row, where the member's inner commit had already
        // gone through before x's failed.
        EXPECT_EQ(commits.reports.size(), reports);
    }
}

} // namespace
} // namespace qd::zero::test
