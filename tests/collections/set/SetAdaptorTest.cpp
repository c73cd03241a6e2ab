// The set's type-erased adaptor: classification, the class check, and the
// two clear forms on a containment set.

#include "tests/collections/set/support/SetTesting.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vel::test {
namespace {

class SetAdaptorTest : public SetTest {
protected:
    // Lives in the same model as the set's elements, so its class is what sets it apart from them.
    BehaviorType const unrelated = BehaviorType::create(model, newId());
};

TEST_F(SetAdaptorTest, PresentsItselfAsAPlainCollection)
{
    EXPECT_FALSE(adaptor().isSequenceInterface());
    EXPECT_FALSE(adaptor().isMapInterface());
    EXPECT_FALSE(adaptor().isMultimapInterface());
}

// Position 7 lies far outside a set of one element and has no effect on the insertion. Three calls
// leave two members, since the last one offers a again.
TEST_F(SetAdaptorTest, AddAndEnsureAtInsertWhateverTheIndex)
{
    SimulationSettings const a = element();
    SimulationSettings const b = element();

    adaptor().genericAdd(a);
    adaptor().genericEnsureAt(b, 7);
    set->genericAdd(a); // the collection's entry forwards to the adaptor; present already

    EXPECT_EQ(adaptor().genericSize(), 2u);
    EXPECT_TRUE(adaptor().genericContains(a));
    EXPECT_TRUE(adaptor().genericContains(b));
    EXPECT_EQ(containerOf(b), owner.getImpl());
}

TEST_F(SetAdaptorTest, AnElementOfAnotherClassIsRefusedByEditsAndAbsentToQueries)
{
    std::u16string const offered = BehaviorType::metaClass()->getQualifiedName();
    std::u16string const expected = SimulationSettings::metaClass()->getQualifiedName();
    // Edits must raise an error naming the offered and the expected class, whether they enter
    // through the adaptor or through the set itself. Removal is included, although an unrelated
    // element could never be a member.
    std::vector<std::function<void()>> const edits{
        [&] { adaptor().genericAdd(unrelated); },
        [&] { adaptor().genericEnsureAt(unrelated, 0); },
        [&] { adaptor().genericRemove(unrelated); },
        [&] { set->genericRemove(unrelated); },
    };
    for (auto const& edit : edits) {
        expectIncompatible(offered, expected, edit);
    }
    // A query with the wrong class is no error; the answer is simply false.
    EXPECT_FALSE(adaptor().genericContains(unrelated));
    EXPECT_TRUE(set->empty());
}

TEST_F(SetAdaptorTest, RemoveTakesAMemberOutWithItsContainerAndIgnoresAnAbsentOne)
{
    SimulationSettings const member = stored();
    SimulationSettings const absent = element();

    // Removing an absent element of the right class passes quietly, unlike one of another class,
    // which is refused.
    adaptor().genericRemove(absent);
    EXPECT_EQ(set->size(), 1u);
    adaptor().genericRemove(member);

    EXPECT_TRUE(set->empty());
    EXPECT_EQ(containerOf(member), nullptr);
}

// The clear form is held as a pointer to a member of the generic interface, so one test body can
// run both. The detaches flag decides more than the containers: the expected proxy count and
// number of operations follow from it too.
struct ClearCase {
    char const* name;
    void (qd::zero::GenericCollectionInterface::*clear)();
    bool detaches;
};

class SetClearTest : public SetTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SetClearTest, EmptiesTheSetAndDetachesAndDropsProxiesOnlyInTheFullForm)
{
    ClearCase const& c = GetParam();
    // Two stored members and one proxy are the starting point. The full form must end with no
    // proxy and two detached members; the basic form keeps the proxy and both containers.
    std::vector<SimulationSettings> const members{stored(), stored()};
    set->insert(proxy());
    CollectionRecorder recorder;
    recorder.setMembershipProbe([&](qd::zero::ModelElementImpl const& e) { return holds(e); });

    (adaptor().*c.clear)();

    EXPECT_TRUE(set->empty());
    for (SimulationSettings const& member : members) {
        EXPECT_EQ(containerOf(member), c.detaches ? nullptr : owner.getImpl());
    }
    // Holds for both forms. The basic one leaves the table alone, and the full one empties it but
    // keeps it allocated, so a null check does not tell whether proxies are left.
    ASSERT_NE(set->getProxyTable(), nullptr) << "emptying the table does not free it";
    EXPECT_EQ(proxyCount(), c.detaches ? 0u : 1u);
    std::size_t cleared = 0;
    for (auto const& record : recordsOfSet(recorder)) {
        if (record.event == CollectionEvent::ContainerCleared) {
            EXPECT_EQ(record.inContainer, true) << "detached while still stored";
            ++cleared;
        }
    }
    // Counting guards the loop above, which would also pass if no ContainerCleared event had been
    // recorded.
    EXPECT_EQ(cleared, c.detaches ? members.size() : 0u);
    EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), c.detaches ? 1u : 0u);
}

// The case name becomes the test name's suffix, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SetClearTest,
                         ::testing::Values(ClearCase{"GenericClear", &qd::zero::GenericCollectionInterface::genericClear, true},
                                           ClearCase{"GenericBasicClear",
                                                     &qd::zero::GenericCollectionInterface::genericBasicClear, false}),
                         [](auto const& info) { return std::string(info.param.name); });

} // namespace
} // namespace vel::test
