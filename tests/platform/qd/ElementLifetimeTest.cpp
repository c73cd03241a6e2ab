// How elements die: destroy and its grouping, and what a model's own
// destruction does to the elements it owns.

#include "support/Probe.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace qd::zero::test {
namespace {

// Builds small graphs of probe elements in a model, ends them by destroy, by an abandoned
// transaction or by resetting the model, and reads the outcome from handles, tally and model. A
// handle turns false as soon as its element is destroyed, while tally.deleted rises when the
// object itself goes, so the tests can tell a dead element from a freed one.
class ElementLifetimeTest : public ::testing::Test {
protected:
    // Declared before the model, so it is still there when the model's teardown deletes the last
    // probes and they are counted.
    ProbeTally tally;
    // Optional so that a test can end the model with reset() and still look at handles and tally
    // afterwards.
    std::optional<Model> model = Model::create();
};

TEST_F(ElementLifetimeTest, DestroyTakesDownMembersButNotPeers)
{
    ModelElement owner = makeProbe(*model, tally);
    ModelElement member = makeProbe(*model, tally);
    ModelElement grandMember = makeProbe(*model, tally);
    ModelElement peer = makeProbe(*model, tally);
    // Destroy must follow members through two levels, owner to member to grandMember; the peer is
    // merely referenced and has to survive.
    probe(owner).members = {member};
    probe(member).members = {grandMember};
    probe(owner).peers = {peer};

    owner->destroy();

    EXPECT_FALSE(owner);
    EXPECT_FALSE(member);
    EXPECT_FALSE(grandMember);
    EXPECT_TRUE(peer);
    EXPECT_FALSE((*model)->isInTransaction()) << "destroy commits its own transaction";
}

TEST_F(ElementLifetimeTest, DestroyingADeadElementDoesNothing)
{
    ModelElement element = makeProbe(*model, tally);
    element->destroy();
    // Both counts are taken after the first destroy and compared for equality, so what earlier
    // calls added does not matter.
    int const doDestroyCalls = tally.doDestroyCalls;
    int const transactions = testing::callCount("Model::beginTransaction");

    element->destroy();

    EXPECT_EQ(tally.doDestroyCalls, doDestroyCalls);
    EXPECT_EQ(testing::callCount("Model::beginTransaction"), transactions);
    EXPECT_FALSE(element);
}

TEST_F(ElementLifetimeTest, AFailureHalfWayThroughDestroyLeavesEverythingAlive)
{
    ModelElement owner = makeProbe(*model, tally);
    ModelElement first = makeProbe(*model, tally);
    ModelElement second = makeProbe(*model, tally);
    probe(owner).members = {first, second};

    // The owner's own transaction is the first, each member's destroy opens one more.
    {
        // Counting starts at the arming, so the probes made above do not count. Call 1 is the
        // owner's, call 2 is first's, and call 3, second's, throws when first is already
        // destroyed.
        testing::ScopedFailure failure("Model::beginTransaction", 3);
        EXPECT_THROW(owner->destroy(), testing::InjectedFailure);
    }

    EXPECT_TRUE(owner);
    EXPECT_TRUE(first) << "destroyed before the failure, brought back by it";
    EXPECT_TRUE(second);
    EXPECT_FALSE((*model)->isInTransaction());
}

TEST_F(ElementLifetimeTest, AFrozenModelRefusesANewElementAndFreesIt)
{
    {
        Model::Freezer freezer(*model);
        // A static counter that other tests may have raised, hence the comparison with its value
        // from before.
        int const freed = Probe::freed;
        EXPECT_THROW(makeProbe(*model, tally), std::logic_error);
        // Refused by the framework part, before the probe itself was built.
        EXPECT_EQ(Probe::freed, freed + 1);
        // No probe destructor ran, so the tally stays at 0 although the storage was released.
        EXPECT_EQ(tally.deleted, 0);
        EXPECT_EQ((*model)->elementCount(), 0u);
    }
    EXPECT_TRUE(makeProbe(*model, tally)) << "the freeze ends with its freezer";
}

TEST_F(ElementLifetimeTest, TheModelFreesItsElementsEvenWhenTheyReferenceEachOther)
{
    {
        ModelElement a = makeProbe(*model, tally);
        ModelElement b = makeProbe(*model, tally);
        ModelElement c = makeProbe(*model, tally);
        probe(a).peers = {b};
        probe(b).peers = {c, a};
        probe(c).members = {a};
        // Takes a down as well, since a is its member. The model is left with two dead elements
        // and a live b, all still linked.
        c->destroy(); // dead ones are the model's to free too
    }
    model.reset();
    EXPECT_EQ(tally.deleted, 3);
}

TEST_F(ElementLifetimeTest, AnAbandonedCycleIsFreedOnceItsHandlesAreGone)
{
    {
        // Declared before the handles and so ended after them: a and b are released first, then
        // the uncommitted transaction undoes both creations.
        Transaction transaction = (*model)->beginTransaction();
        ModelElement a = makeProbe(*model, tally);
        ModelElement b = makeProbe(*model, tally);
        probe(a).peers = {b};
        probe(b).peers = {a};
    }
    EXPECT_EQ(tally.deleted, 2);
    EXPECT_EQ((*model)->elementCount(), 0u);
}

TEST_F(ElementLifetimeTest, AnElementHeldOutsideOutlivesItsModel)
{
    ModelElement kept = makeProbe(*model, tally);
    // No handle is kept, so this one goes with the model and accounts for the single deletion
    // expected below.
    makeProbe(*model, tally);
    model.reset();

    EXPECT_EQ(tally.deleted, 1);
    EXPECT_TRUE(kept) << "the model's end does not destroy it";
    EXPECT_FALSE(kept->getModel());
    kept->destroy(); // without a model: no transaction, still destroyed
    EXPECT_FALSE(kept);
    // The last handle to the element; letting go of it deletes the probe and brings the count from
    // 1 to 2.
    kept.reset();
    EXPECT_EQ(tally.deleted, 2);
}

TEST_F(ElementLifetimeTest, MetaElementsThatOutliveTheirModelNoLongerReachTheirOwners)
{
    // Owners hold their members counted, members know their owners only by a
    // plain link; once the owners are freed with the model, the link must be gone.
    meta::Type type;
    meta::Property property;
    meta::EnumLiteral literal;
    meta::Package subpackage;
    {
        // The package and the class have handles in this block alone, so afterwards the model is
        // what keeps them. The four variables above hold their elements beyond the model's end.
        meta::Package package = meta::createMetaElement<meta::PackageImpl>(*model, generateNewUuid(), u"p", u"urn:p");
        subpackage = meta::createMetaElement<meta::PackageImpl>(*model, generateNewUuid(), u"s", u"urn:p/s");
        subpackage->setParentPackage(package);
        meta::Class owner = meta::createMetaElement<meta::ClassImpl>(*model, generateNewUuid(), u"C", u"p.C", false);
        owner->setOwningPackage(package);
        property = meta::createMetaElement<meta::PropertyImpl>(*model, generateNewUuid(), u"x", ValueFlags::Single, false);
        property->setOwningType(owner);
        meta::Enum enumeration = meta::createMetaElement<meta::EnumImpl>(*model, generateNewUuid(), u"E");
        enumeration->setOwningPackage(package);
        literal = meta::createMetaElement<meta::EnumLiteralImpl>(*model, generateNewUuid(), u"L", 1);
        literal->setParentEnum(enumeration);
        type = enumeration;
    }
    model.reset();

    EXPECT_TRUE(type->getOwningPackage().isNull());
    // With no package left to ask, the qualified name is just the element's own name.
    EXPECT_EQ(type->getQualifiedName(), u"E");
    EXPECT_TRUE(property->getOwningType().isNull());
    // The enumeration is still alive here, held through type, and yet the link is cleared: it ends
    // with the model, even when the owner survives.
    EXPECT_TRUE(literal->getParentEnum().isNull());
    EXPECT_TRUE(subpackage->getParentPackage().isNull());
}

} // namespace
} // namespace qd::zero::test
