// Primitive sets: ascending order by value, each value once, and the
// Operation that every edit opens, also when it changes nothing.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include <functional>
#include <vector>

namespace kor::test {
namespace {

using Shades = std::vector<Shade>;

// Edits the owner's enumeration set and compares its contents, read directly and as Values, with
// the expected order. A recorder made just before an edit shows which events the set raised, so an
// edit without effect can still be told from one that never ran. A sequence of the same
// enumeration closes the tests as a contrast, keeping the order and repeats that the set gives up.
class PrimitiveSetTest : public PrimitiveTest {
protected:
    ShadeSet& set() { return owner.shadeSet(); }
};

TEST_F(PrimitiveSetTest, ANewSetIsEmptyAndHasNoAdaptor)
{
    EXPECT_TRUE(set().empty());
    EXPECT_TRUE(set().getAllValues().empty());
    // A set has no positions to offer, so callers must check for null before they cast the
    // interface to the sequence adaptor.
    EXPECT_EQ(set().getGenericInterface(), nullptr);
    EXPECT_EQ(set().getKind(), 0);
    EXPECT_EQ(set().getCollectionType(), shadeType);
}

TEST_F(PrimitiveSetTest, ValuesAreHeldOnceInAscendingSignedOrder)
{
    // Umber is -4 and has to come first. Compared as unsigned numbers it would be the largest and
    // land after Cobalt, which is 7.
    for (Shade shade : {Shade::Cobalt, Shade::Amber, Shade::Umber, Shade::Teal, Shade::Amber}) {
        set().genericAdd(shadeValue(shade));
    }
    EXPECT_EQ(contentsOf(set()), (Shades{Shade::Umber, Shade::Amber, Shade::Teal, Shade::Cobalt}));

    std::vector<Shade> handedOut;
    // The Values handed out must follow the same order as the set itself.
    for (Value const& value : set().getAllValues()) {
        handedOut.push_back(value.getValue<Shade>());
    }
    EXPECT_EQ(handedOut, contentsOf(set()));
}

TEST_F(PrimitiveSetTest, EveryEditOpensAndCommitsAnOperationEvenWhenNothingChanges)
{
    set().genericAdd(shadeValue(Shade::Teal));
    // None of the four edits alters the set, which holds Teal throughout. A sequence differs here:
    // it opens nothing when the value to remove is absent.
    std::vector<std::pair<char const*, std::function<void()>>> const edits = {
        {"add present", [&] { set().genericAdd(shadeValue(Shade::Teal)); }},
        {"insert present", [&] { set().insert(Shade::Teal); }},
        {"erase absent", [&] { set().erase(Shade::Amber); }},
        {"remove absent", [&] { set().genericRemove(shadeValue(Shade::Cobalt)); }},
    };
    for (auto const& [name, edit] : edits) {
        CollectionRecorder recorder;
        edit();
        EXPECT_EQ(recorder.eventsOf(set()), bracketCommitted) << name;
        EXPECT_EQ(contentsOf(set()), (Shades{Shade::Teal})) << name;
    }
    // Two edits follow, the second on a set that is already empty. Each contributes the three
    // events of a committed bracket, six in all.
    CollectionRecorder recorder;
    set().genericRemove(shadeValue(Shade::Teal));
    set().clear();
    // Only the set's own events: the owner's change storage copies it, and the copies record theirs.
    EXPECT_EQ(recorder.eventsOf(set()), (Events{bracketCommitted[0], bracketCommitted[1], bracketCommitted[2],
                                               bracketCommitted[0], bracketCommitted[1], bracketCommitted[2]}));
    EXPECT_TRUE(set().empty());
}

TEST_F(PrimitiveSetTest, AnEnumerationSequenceKeepsOrderAndDuplicates)
{
    ShadeSequence& shades = owner.shades();
    for (Shade shade : {Shade::Cobalt, Shade::Umber, Shade::Cobalt}) {
        shades.genericAdd(shadeValue(shade));
    }
    EXPECT_EQ(contentsOf(shades), (Shades{Shade::Cobalt, Shade::Umber, Shade::Cobalt}));
    EXPECT_EQ(shades.getKind(), 1);
}

} // namespace
} // namespace kor::test
