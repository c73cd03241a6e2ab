// Renaming an element that a containment map keys by its name (Entry, as a
// Variable in attributes or parameters): the map stays unique and finds the
// element under its new name.

#include "tests/model/pattern/CollectionTesting.hpp"

namespace vel::test {
namespace {

using KeyPropertyTest = CollectionTest;

TEST_F(KeyPropertyTest, ARenameRefusesANameAnotherLiveEntryOfTheMapHolds)
{
    // Both entries are live in the same map, so renaming b to "A" would leave two entries under
    // one key. The refusal must come before a transaction is opened and must leave names and keys
    // as they were.
    Entry const a = addEntry(u"A");
    Entry const b = addEntry(u"B");
    int const opened = transactionsOpened();
    expectMessage("UniquenessConstraint", [&] { b->setName(u"A"); });
    EXPECT_EQ(transactionsOpened(), opened);
    EXPECT_EQ(a->getName(), u"A");
    EXPECT_EQ(b->getName(), u"B");
    EXPECT_EQ(entries()[u"A"], a);
    EXPECT_EQ(entries()[u"B"], b);
}

TEST_F(KeyPropertyTest, ARenameMovesTheEntryToItsNewKeyAndOnlyTheReentryNotifiesTheMap)
{
    Entry const b = addEntry(u"B");
    b->setName(u"C");
    EXPECT_EQ(entries()[u"C"], b);
    // Looking up a key that holds nothing gives a null handle, so the old key is shown to be empty
    // and not merely joined by a second one.
    EXPECT_TRUE(entries()[u"B"].isNull());
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(b->getContainer(), holder.getImpl());
    // One rename touches two elements: the entry, whose record has bit 1 set, and the holder that
    // owns the map, whose record has bit 4 set. The exact size rules out a record for a third
    // element.
    ASSERT_EQ(lastReport().changed.size(), 2u);
    auto const* entryChange = lastChangeOf(b);
    auto const* mapChange = lastChangeOf(holder);
    ASSERT_NE(entryChange, nullptr);
    ASSERT_NE(mapChange, nullptr);
    EXPECT_TRUE(entryChange->storage->bits.test(1));
    EXPECT_TRUE(mapChange->storage->bits.test(4));
}

TEST_F(KeyPropertyTest, RenamingToTheSameNameDoesNothing)
{
    Entry const b = addEntry(u"B");
    int const opened = transactionsOpened();
    // The reports are counted as well as the transactions, because a rename that changes nothing
    // must not reach the commit observer either.
    std::size_t const reported = reports.size();
    b->setName(u"B");
    EXPECT_EQ(transactionsOpened(), opened);
    EXPECT_EQ(reports.size(), reported);
}

TEST_F(KeyPropertyTest, NamesAreUniqueOnlyWithinOneMap)
{
    Holder const other = Holder::create(model, newId());
    Box const box = Box::create(model, newId());
    addEntry(u"A");
    // The three entries start as "X", "Y" and "Z", so each later rename to "A" is a real change.
    // One sits in another holder's map, one in a box and one in no container, while "A" stays
    // taken in the first holder.
    Entry const inOther = addEntry(u"X", other);
    std::unique_ptr<Entry::Builder> builder = entryBuilder(u"Y");
    Entry const inBox = box->createIntoContents(Entry::BuilderWrapper{*builder}, newId());
    Entry const free = freeEntry(u"Z");
    for (Entry const& each : {inOther, inBox, free}) {
        each->setName(u"A");
        EXPECT_EQ(each->getName(), u"A");
    }
    EXPECT_EQ(entries(other)[u"A"], inOther);
    EXPECT_EQ(box->getContents()[u"A"], inBox);
}

TEST_F(KeyPropertyTest, ARenameInsideAProxyContainerIsRefused)
{
    Entry const b = addEntry(u"B");
    // The entry itself stays an ordinary element and only its container becomes a proxy. The
    // rename is refused all the same, since it would have to change the container's map.
    makeProxy(holder);
    expectMessage("CannotModifyProxy", [&] { b->setName(u"C"); });
    EXPECT_EQ(b->getName(), u"B");
}

TEST_F(KeyPropertyTest, ARenameOntoADeadEntryLeftInTheMapNeverLosesTheEntry)
{
    Entry const dead = freeEntry(u"A");
    dead->destroy();
    impl().inverseAdd(dead, entriesProperty()); // a dead entry left under "A"
    Entry const b = addEntry(u"B");
    b->setName(u"A");
    // The dead entry does not count as a holder of the name, so no uniqueness message is raised. A
    // size of 1 shows that b took its place under "A".
    EXPECT_EQ(entries()[u"A"], b);
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(b->getName(), u"A");
}

TEST_F(KeyPropertyTest, AnAbandonedRenameRestoresTheNameAndTheKey)
{
    Entry const b = addEntry(u"B");
    HolderState const before = stateOf();
    {
        // Leaving the block without commit() abandons the transaction. The rename must then be
        // undone in both places, the entry's name and the holder's map.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        b->setName(u"C");
    }
    EXPECT_EQ(b->getName(), u"B");
    EXPECT_EQ(stateOf(), before);
}

TEST_F(KeyPropertyTest, AProxyEntryRefusesARename)
{
    Entry const b = addEntry(u"B");
    makeProxy(b);
    expectMessage("CannotModifyProxy", [&] { b->setName(u"C"); });
}

} // namespace
} // namespace vel::test
