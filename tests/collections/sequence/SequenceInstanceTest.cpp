// The template over an element class the library does not compile it for: a
// test element, instantiated here from the headers alone.

#include "tests/collections/sequence/support/SequenceTesting.hpp"

#include "collections/sequence/ElementSequence.hpp"
#include "tests/model/pattern/generated/Holder.hpp"

namespace vel::test {
namespace {

using HolderSequence = qd::zero::ElementSequence<Holder>;

using SequenceInstanceTest = SequenceTest;

// The sequence is unique, so the second push of first is dropped. Ensuring second at 0 then
// inserts it, giving {second, first} and size 2. Adding a, whose class is not Holder, raises with
// both class names and leaves the size at 2.
TEST_F(SequenceInstanceTest, SequenceOfATestElementTakesItsClassAndRefusesOthers)
{
    HolderSequence holders(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), true,
                           listProperty().getImpl(), nullptr);
    Holder const first = Holder::create(model, newId());
    Holder const second = Holder::create(model, newId());
    holders.push_back(first);
    holders.push_back(first);
    // The cast to a reference throws std::bad_cast if the generic interface is not that of a
    // sequence, so a wrong adaptor fails here.
    auto& adaptor = dynamic_cast<qd::zero::GenericSequenceInterface&>(*holders.getGenericInterface());
    adaptor.genericEnsureAt(second, 0);

    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders.begin().value().getImpl(), second.getImpl());
    EXPECT_EQ((holders.begin() + 1).value().getImpl(), first.getImpl());
    EXPECT_EQ(holders.getCollectionType().getImpl(), Holder::metaClass().getImpl());
    expectIncompatible(u"vel.SimulationSettings", u"vel.test.Holder", [&] { adaptor.genericAdd(a); });
    EXPECT_EQ(holders.size(), 2u);
}

} // namespace
} // namespace vel::test
