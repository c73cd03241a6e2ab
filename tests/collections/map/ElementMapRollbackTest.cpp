// Map edits inside transactions: an abandoned one is undone from the owner's
// change storage, a committed one reports the old contents there.

#include "tests/collections/map/support/MapTesting.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vel::test {
namespace {

class MapRollbackTest : public MapTest {
protected:
    // Both elements are stored before a test begins its own transaction, so they belong to the
    // state that an undo has to come back to.
    MapRollbackTest()
    {
        speed = stored(u"speed");
        mass = stored(u"mass");
    }

    Keyed speed;
    Keyed mass;
};

// `fresh` is a new element under a taken key, `length` one under a free key.
struct EditCase {
    char const* name;
    std::function<void(KeyedMap&, Keyed const& fresh, Keyed const& length)> edit;
};

class MapAbandonedEditTest : public MapRollbackTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(MapAbandonedEditTest, IsUndoneWithEveryContainerAsBefore)
{
    Keyed const fresh = item(u"speed");
    Keyed const length = item(u"length");
    {
        // Ended by its destructor at the closing brace; as commit is not called, the edits inside
        // are undone before the checks below run.
        qd::zero::Transaction transaction = model->beginTransaction();
        GetParam().edit(map(), fresh, length);
        // Ends uncommitted.
    }

    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"mass", u"speed"}));
    EXPECT_EQ(map()[u"speed"], speed);
    EXPECT_EQ(map()[u"mass"], mass);
    EXPECT_EQ(containerOf(speed), ownerImpl());
    EXPECT_EQ(containerOf(mass), ownerImpl());
    EXPECT_EQ(containerOf(fresh), nullptr);
    EXPECT_EQ(containerOf(length), nullptr);
    // No change storage may stay behind in the model once the edit is undone.
    EXPECT_EQ(model->storageCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MapAbandonedEditTest,
    ::testing::Values(
        EditCase{"Insert", [](KeyedMap& m, Keyed const&, Keyed const& length) {
                     m.insert(length, CollisionResolution::REJECT);
                 }},
        EditCase{"Replace", [](KeyedMap& m, Keyed const& fresh, Keyed const&) {
                     m.insert(fresh, CollisionResolution::REPLACE_EXISTING);
                 }},
        EditCase{"Erase", [](KeyedMap& m, Keyed const&, Keyed const&) { m.erase(m.begin()); }},
        EditCase{"Clear", [](KeyedMap& m, Keyed const&, Keyed const&) { m.getGenericInterface()->genericClear(); }},
        EditCase{"ClearThenRefill", [](KeyedMap& m, Keyed const& fresh, Keyed const& length) {
                     // Clearing frees the key speed, so REJECT lets fresh take it without raising.
                     // The undo then has to put the old element back under that key and leave
                     // fresh without a container.
                     m.getGenericInterface()->genericClear();
                     m.insert(fresh, CollisionResolution::REJECT);
                     m.insert(length, CollisionResolution::REJECT);
                 }}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(MapRollbackTest, AnEditWhoseCommitFailsIsUndoneByItsAbandonedOperation)
{
    // The commit is the last step: the map and the container have changed by then.
    Keyed const length = item(u"length");
    {
        // Makes the commit throw while this scope lasts. The insert runs in an Operation of its
        // own, which ends without a commit and so undoes the change.
        qd::zero::testing::ScopedFailure const failure("Transaction::commit");
        EXPECT_THROW(map().insert(length, CollisionResolution::REJECT), qd::zero::testing::InjectedFailure);
    }
    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"mass", u"speed"}));
    EXPECT_EQ(containerOf(length), nullptr);
}

TEST_F(MapRollbackTest, ACommittedEditReportsTheOldContentsInTheOwnersStorage)
{
    {
        qd::zero::Transaction transaction = model->beginTransaction();
        // The first entry is mass, since the keys are ordered and m comes before s.
        map().erase(map().begin());
        map().insert(item(u"length"), CollisionResolution::REJECT);
        transaction.commit();
    }

    EXPECT_EQ(keys(), (std::vector<std::u16string>{u"length", u"speed"}));
    auto const* change = lastChangeOf(owner);
    ASSERT_NE(change, nullptr);
    // The index of the property is also the position of its bit in the storage, where a set bit
    // marks the property as changed.
    std::size_t const index = itemsProperty()->getIndex();
    EXPECT_TRUE(change->storage->bits.test(index));
    auto const& storage = dynamic_cast<MapOwner::Impl::Storage const&>(*change->storage);
    ASSERT_NE(storage.oldItems, nullptr);
    // The old contents are those from before the first edit of the transaction, so mass is still
    // there and length is not, although two edits were made.
    EXPECT_EQ(keysOf(*storage.oldItems), (std::vector<std::u16string>{u"mass", u"speed"}));
    EXPECT_EQ((*storage.oldItems)[u"mass"], mass);
}

} // namespace
} // namespace vel::test
