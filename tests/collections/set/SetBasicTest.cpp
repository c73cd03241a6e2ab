// The set's entries that the framework calls without other-end upkeep, its
// copies, and resolution into it; each refuses what is not of the set's
// kind instead of taking it for one.

#include "tests/collections/set/support/SetTesting.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vel::test {
namespace {

class SetBasicTest : public SetTest {
protected:
    BehaviorType const unrelated = BehaviorType::create(model, newId());
};

TEST_F(SetBasicTest, BasicEntriesRefuseAnElementOfAnotherClassBeforeOpeningAnything)
{
    std::u16string const offered = BehaviorType::metaClass()->getQualifiedName();
    std::u16string const expected = SimulationSettings::metaClass()->getQualifiedName();
    // A proxy of the wrong class: basicAddWithProxy must check the class before filing it, not
    // wait until it is resolved.
    BehaviorType const unresolved = BehaviorType::create(model, newId());
    makeProxy(unresolved);
    SimulationSettings const member = stored();
    // Created after stored(), so the insertion of the member is not among the records.
    CollectionRecorder recorder;

    std::vector<std::function<void()>> const entries{
        [&] { set->basicAdd(unrelated); },
        [&] { set->basicAddWithProxy(unrelated); },
        [&] { set->basicAddWithProxy(unresolved); },
        [&] { set->basicRemove(unrelated); },
        [&] { owner->_basicAdd(set.get(), unrelated); }, // the framework's entry on the owner
    };
    for (auto const& entry : entries) {
        expectIncompatible(offered, expected, entry);
    }

    // No record means the refusal came before any operation was opened. The missing proxy table
    // shows that the refused proxy did not even cause one to be created.
    EXPECT_TRUE(recorder.records().empty());
    EXPECT_EQ(set->getAllValues(), (std::vector<ModelElement>{member}));
    EXPECT_EQ(set->getProxyTable(), nullptr);
}

// Adding a present member and removing an absent element change nothing, yet each records the full
// three-event bracket, six events in all. The sequence differs here: its basicRemove of an absent
// element records nothing.
TEST_F(SetBasicTest, BasicAddAndRemoveAreBracketedAlsoWhenTheyChangeNothing)
{
    SimulationSettings const member = stored();
    SimulationSettings const absent = element();
    CollectionRecorder recorder;

    set->basicAdd(member);
    set->basicRemove(absent);

    EXPECT_EQ(eventsIn(recordsOfSet(recorder)), (Events{bracketOnly[0], bracketOnly[1], bracketOnly[2],
                                                        bracketOnly[0], bracketOnly[1], bracketOnly[2]}));
    EXPECT_EQ(set->size(), 1u);
}

// The proxy goes to the proxy table and the resolved element into the set proper. The element's
// container stays null even though the set is a containment, because basic entries leave the other
// end alone.
TEST_F(SetBasicTest, BasicAddWithProxyFilesAProxyAndStoresAnythingElse)
{
    SimulationSettings const unresolved = proxy();
    SimulationSettings const member = element();

    set->basicAddWithProxy(unresolved);
    set->basicAddWithProxy(member);

    EXPECT_EQ(proxyCount(), 1u);
    EXPECT_TRUE(set->contains(member));
    EXPECT_EQ(containerOf(member), nullptr);
}

// resolveAdd reports by its return value whether it took the element and, unlike the basic
// entries, does not raise an error for another class. Of the six cases just the new element is
// taken, so the size goes from 1 to 2.
TEST_F(SetBasicTest, ResolveAddTakesOnlyValidResolvedElementsOfItsClassNotYetStored)
{
    SimulationSettings const member = stored();
    SimulationSettings const dead = element();
    dead->destroy();
    struct Case {
        char const* what;
        ModelElement element;
        bool taken;
    };
    std::vector<Case> const cases{
        {"empty", ModelElement(), false},          {"dead", dead, false},
        {"proxy", proxy(), false},                 {"another class", unrelated, false},
        {"the stored element again", member, false}, {"a new element", element(), true},
    };
    CollectionRecorder recorder;
    for (Case const& c : cases) {
        EXPECT_EQ(set->resolveAdd(c.element), c.taken) << c.what;
    }
    EXPECT_EQ(set->size(), 2u);
    EXPECT_TRUE(recorder.records().empty()) << "no Operation, no modifying";
}

// What a proxy resolves to, made in the set's model; `member` is already stored.
struct ResolutionCase {
    char const* what;
    // Receives the model and the stored member as arguments because the cases are built before any
    // fixture exists.
    std::function<ModelElement(Model const& model, SimulationSettings const& member)> target;
    bool moves;
};

class SetResolutionTest : public SetTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(SetResolutionTest, AProxyMovesInOnlyForAValidNewElementOfTheSetsClass)
{
    ResolutionCase const& c = GetParam();
    SimulationSettings const member = stored();
    SimulationSettings const unresolved = element();
    ModelElement const target = c.target(model, member);
    // The target is fixed before the insert, so the set receives an element that is already a
    // proxy and files it as one.
    model->setProxyTarget(makeProxy(unresolved), target);
    set->insert(unresolved);

    set->resolveAll();

    // A proxy that cannot move in is kept, not dropped: the count stays 1 and the size 1. A
    // successful move takes it out of the table and adds its target, giving 0 and 2.
    EXPECT_EQ(proxyCount(), c.moves ? 0u : 1u);
    EXPECT_EQ(set->size(), c.moves ? 2u : 1u);
    // The second condition covers the target that is the stored member itself: nothing moves, yet
    // the set contains it. For an empty, dead or unrelated target the query must answer false.
    EXPECT_EQ(adaptor().genericContains(target), c.moves || target == member);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SetResolutionTest,
    ::testing::Values(
        ResolutionCase{"Nothing", [](Model const&, SimulationSettings const&) { return ModelElement(); }, false},
        ResolutionCase{"Dead",
                       [](Model const& m, SimulationSettings const&) {
                           SimulationSettings const dead = SimulationSettings::create(m, newId());
                           dead->destroy();
                           return ModelElement(dead);
                       },
                       false},
        ResolutionCase{"AnotherClass",
                       [](Model const& m, SimulationSettings const&) {
                           return ModelElement(BehaviorType::create(m, newId()));
                       },
                       false},
        ResolutionCase{"AStoredElement",
                       [](Model const&, SimulationSettings const& member) { return ModelElement(member); }, false},
        ResolutionCase{"ANewElement",
                       [](Model const& m, SimulationSettings const&) {
                           return ModelElement(SimulationSettings::create(m, newId()));
                       },
                       true}),
    [](auto const& info) { return std::string(info.param.what); });

class SetCopyTest : public SetTest {};

TEST_F(SetCopyTest, BasicCopyValuesCopiesElementsAndProxyTableWithoutTouchingContainers)
{
    SimulationSettings const member = stored();
    set->insert(proxy());
    auto const copy = makeSet(nullptr, containmentProperty());
    // Gives the copy contents of its own, so the comparison below shows that copying replaces them
    // and does not merge.
    copy->basicAdd(element());

    copy->copyContents(*set);

    EXPECT_EQ(copy->getAllValues(), set->getAllValues());
    ASSERT_NE(copy->getProxyTable(), nullptr);
    EXPECT_EQ(*copy->getProxyTable(), *set->getProxyTable());
    EXPECT_EQ(containerOf(member), owner.getImpl());

    // Copying from an empty set without a proxy table must take away both the member and the
    // table. The member still names the owner as its container afterwards, since copying values
    // does not detach what it drops.
    auto const plain = makeSet(nullptr, containmentProperty());
    set->basicCopyValues(*plain);
    EXPECT_TRUE(set->empty());
    EXPECT_EQ(set->getProxyTable(), nullptr) << "no table where the source had none";
    EXPECT_EQ(containerOf(member), owner.getImpl()) << "no other end";
}

TEST_F(SetCopyTest, CopyContentsFromAnotherFamilyIsRefusedAndChangesNothing)
{
    SimulationSettings const member = stored();
    // The map has the same element type and property as the set, so the kind of collection is what
    // makes the copy incompatible. The key function answers the same key for any element, which is
    // enough for the one entry added below.
    qd::zero::ElementMap<std::u16string, SimulationSettings> map(
        qd::zero::ModelElement::CollectionPrivateTag(), [](SimulationSettings::Impl*) { return std::u16string(u"k"); },
        nullptr, containmentProperty().getImpl(), nullptr);
    map.basicAdd(element());
    CollectionRecorder recorder;

    // The refusal is checked on the set and again through the owner's entry. The map is not empty,
    // so a copy that went ahead would show in the set's values, and the empty record list rules
    // out a change that was started and abandoned.
    expectMessage("CannotCastIncompatibleTypes", [&] { set->copyContents(map); });
    expectMessage("CannotCastIncompatibleTypes", [&] { owner->_basicCopyValues(set.get(), &map); });

    EXPECT_EQ(set->getAllValues(), (std::vector<ModelElement>{member}));
    EXPECT_TRUE(recorder.records().empty());
}

} // namespace
} // namespace vel::test
