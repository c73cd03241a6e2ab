// Change tracking of the collection kinds through Holder: which changes
// revertUnchanged keeps, the old values, and abandoned transactions, nested
// or not, that restore everything a holder holds.

#include "tests/model/pattern/CollectionTesting.hpp"

#include <functional>

namespace vel::test {
namespace {

using CollectionStorageTest = CollectionTest;

// One transaction of changes, and whether the holder is reported changed afterwards.
struct RevertCase {
    // Also becomes part of the test's name, so two labels must still differ once their punctuation
    // has turned into underscores.
    char const* label;
    std::function<void(CollectionStorageTest&)> before; // outside the transaction
    std::function<void(CollectionStorageTest&)> within;
    // Bit of the property in the change record: 4 for the entries, 5 for the history.
    std::size_t bit;
    bool kept;
};

// The rows' functions receive this fixture as a CollectionStorageTest, so they work on the same
// holder, settings and proxy entry that the test body then checks.
class RevertUnchangedTest : public CollectionStorageTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(RevertUnchangedTest, KeepsOnlyWhatTheKindsRuleCallsAChange)
{
    RevertCase const& row = GetParam();
    row.before(*this);
    {
        qd::zero::Transaction transaction = model->beginTransaction(false);
        row.within(*this);
        transaction.commit();
    }
    auto const* change = lastChangeOf(holder);
    // A holder missing from the last report counts as not kept, just like one that is reported
    // without the bit.
    bool const kept = change && change->storage->bits.test(row.bit);
    EXPECT_EQ(kept, row.kept);
}

// Stands in for rows that start from an empty holder. The test calls `before` unconditionally, and
// an empty std::function would throw.
void nothing(CollectionStorageTest&) {}

INSTANTIATE_TEST_SUITE_P(
    EachKind, RevertUnchangedTest,
    ::testing::Values(
        RevertCase{"list [a] to [b] and back", [](auto& t) { t.history().push_back(t.first); },
                   [](auto& t) {
                       // The list goes from [first] to [second] and back to [first], and no change
                       // is reported.
                       t.history().replaceAt(t.history().cbegin(), t.second);
                       t.history().replaceAt(t.history().cbegin(), t.first);
                   },
                   5, false},
        RevertCase{"list [a, b] to [c] and back",
                   [](auto& t) {
                       t.history().push_back(t.first);
                       t.history().push_back(t.second);
                   },
                   [](auto& t) {
                       // The list ends as [first, second], exactly as it began, and still counts
                       // as changed. Equal contents before and after are therefore not enough for
                       // a list to be dropped from the report, as the row above might suggest.
                       t.history().erase(t.history().cbegin(), t.history().cend());
                       t.history().push_back(t.foreignLocal);
                       t.history().erase(t.history().cbegin(), t.history().cend());
                       t.history().push_back(t.first);
                       t.history().push_back(t.second);
                   },
                   5, true},
        RevertCase{"list filled and emptied", nothing,
                   [](auto& t) {
                       t.history().push_back(t.first);
                       t.history().erase(t.history().cbegin(), t.history().cend());
                   },
                   5, false},
        RevertCase{"map entry added and removed", nothing,
                   [](auto& t) {
                       Entry const entry = t.addEntry(u"a");
                       t.entries().erase(t.entries().find(entry));
                   },
                   4, false},
        RevertCase{"map entry renamed and named back", [](auto& t) { t.addEntry(u"a"); },
                   [](auto& t) {
                       // The map is keyed by name, so renaming an entry affects the holder's map
                       // although the holder itself is not called. Back under "a", the map counts
                       // as unchanged.
                       Entry const entry = t.entries()[u"a"];
                       entry->setName(u"b");
                       entry->setName(u"a");
                   },
                   4, false},
        RevertCase{"map of one proxy emptied and given it back",
                   [](auto& t) { t.entries().insert(t.proxyEntry, qd::zero::CollisionResolution::REJECT); },
                   [](auto& t) {
                       // The very same proxy goes back in, yet the map is reported as changed,
                       // unlike the map whose entry got its old name back.
                       t.entries().removeProxy(t.proxyEntry);
                       t.entries().insert(t.proxyEntry, qd::zero::CollisionResolution::REJECT);
                   },
                   4, true}),
    [](auto const& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so each other
        // character is replaced: "list [a] to [b] and back" becomes "list__a__to__b__and_back".
        std::string name = info.param.label;
        // The cast is needed because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(CollectionStorageTest, TheOldValueOfAnEmptyCollectionIsOneEmptyCollectionWithoutOwner)
{
    {
        qd::zero::Transaction transaction = model->beginTransaction(false);
        addEntry(u"a");
        history().push_back(first);
        transaction.commit();
    }
    auto const* change = lastChangeOf(holder);
    ASSERT_NE(change, nullptr);
    for (auto const* property : {&entriesProperty(), &historyProperty()}) {
        Value const old = change->storage->getOldValue(*property, Tag::PUBLIC_ACCESS);
        ASSERT_NE(old.data, nullptr);
        EXPECT_FALSE(old.ownsData());
        // The void pointer holds the address of the AbstractOwnedCollection part, so it must be
        // cast to that type first. Going straight to the derived type could give a wrong address.
        auto const* collection = static_cast<qd::zero::ReferenceCollection const*>(
            static_cast<qd::zero::AbstractOwnedCollection const*>(old.data));
        EXPECT_TRUE(collection->getAllValuesAndProxies().empty());
        // No owner means that this is not the holder's live collection, which by now has contents.
        EXPECT_EQ(collection->owner, nullptr);
        // Asking again gives the same object, so the empty collection is not made anew for each
        // call.
        EXPECT_EQ(change->storage->getOldValue(*property, Tag::PUBLIC_ACCESS).data, old.data);
    }
}

TEST_F(CollectionStorageTest, TheOldValueOfAChangedListHoldsItsFormerEntries)
{
    history().push_back(first);
    history().push_back(second);
    // With no transaction around them, the three calls are separate changes. The last record is
    // the erase alone, so its old value is [first, second] and not the empty list from before the
    // first push.
    history().erase(history().cbegin());
    ASSERT_NE(lastChangeOf(holder), nullptr);
    Value const old = lastChangeOf(holder)->storage->getOldValue(historyProperty(), Tag::PUBLIC_ACCESS);
    ASSERT_NE(old.data, nullptr);
    auto const& list = *static_cast<History const*>(static_cast<qd::zero::AbstractOwnedCollection const*>(old.data));
    EXPECT_EQ(list.elements, (std::vector<SimulationSettings>{first, second}));
}

// A model keeps the records of ended levels for the next element of the same
// class: one that kept a bit or an old value of its former element would
// report a change that never happened, or undo it onto the wrong element.
TEST_F(CollectionStorageTest, ARecordOfAnEndedTransactionCarriesNothingToTheNextElement)
{
    addEntry(u"kept");
    HolderState const before = stateOf();
    Holder const other = Holder::create(model, newId());
    // The order matters: the abandoned pass leaves "elsewhere" free in the other holder, while the
    // committed one keeps it. The other way round, the second pass would fail on a taken name.
    for (bool const commitFirst : {false, true}) {
        SCOPED_TRACE(commitFirst ? "after a commit" : "after an abandon");
        {
            qd::zero::Transaction transaction = model->beginTransaction(true);
            addEntry(u"elsewhere", other); // the other holder's entries are snapshotted empty
            if (commitFirst) {
                transaction.commit();
            }
        }
        {
            // Only the history is touched before this is abandoned. If the record still carried
            // the other holder's empty snapshot of the entries, the undo would write it here and
            // "kept" would vanish from the state compared below.
            qd::zero::Transaction transaction = model->beginTransaction(true);
            history().push_back(first);
        }
        EXPECT_EQ(stateOf(), before);
        {
            qd::zero::Transaction transaction = model->beginTransaction(true);
            history().push_back(second);
            transaction.commit();
        }
        auto const* change = lastChangeOf(holder);
        ASSERT_NE(change, nullptr);
        // The same record could also leak through a commit, so the bits must name the history
        // alone and the id must be this holder's, not the other's.
        EXPECT_EQ(change->storage->bits.count(), 1u);
        EXPECT_TRUE(change->storage->bits.test(historyProperty()->getIndex()));
        EXPECT_EQ(change->storage->id, holder->identifier());
        // Puts the holder back as it was, since the second pass compares with the same saved
        // state.
        history().erase(history().cbegin(), history().cend());
        ASSERT_EQ(stateOf(), before);
    }
}

// ---------------------------------------------------------------- abandoned transactions

class AbandonedTransactionTest : public CollectionStorageTest, public ::testing::WithParamInterface<bool> {
protected:
    // Runs `change` in a transaction that is abandoned; nested: inside an
    // outer one that commits, the inner level committed then the outer abandoned.
    void abandon(std::function<void()> const& change)
    {
        // Returning ends the transaction without a commit, which is what abandons it.
        if (!GetParam()) {
            qd::zero::Transaction transaction = model->beginTransaction(true);
            change();
            return;
        }
        // This level is never committed, so its end must also undo what the inner level committed.
        // In this form `change` runs twice, and callers have to allow for that.
        qd::zero::Transaction outer = model->beginTransaction(true);
        {
            qd::zero::Transaction inner = model->beginTransaction(true);
            change();
            inner.commit();
        }
        change(); // the outer level changes again what the inner one changed
    }

    // A proxy that nothing resolves, so that it stays one whatever reads it:
    // a resolution is no change, and no undo takes it back.
    template <class H>
    H unresolvedProxy()
    {
        // Unlike entryProxyTo, this sets no target for the proxy.
        H proxy = H::create(model, newId());
        makeProxy(proxy);
        return proxy;
    }

    void fill()
    {
        addEntry(u"a");
        addEntry(u"b");
        entries().insert(unresolvedProxy<Entry>(), qd::zero::CollisionResolution::REJECT);
        history().push_back(first);
        history().push_back(unresolvedProxy<SimulationSettings>());
    }
};

TEST_P(AbandonedTransactionTest, RestoresEveryCollectionExactly)
{
    fill();
    HolderState const before = stateOf();
    // The handles are taken beforehand because the change renames a and removes b, so a second run
    // could not look them up by name.
    Entry const a = entries()[u"a"];
    Entry const b = entries()[u"b"];
    int round = 0;
    abandon([&] {
        ++round;
        // The counter gives each run its own names: "ax" and "cx" first, then "axx" and "cxx" in
        // the nested form. A repeated "cx" would be refused as taken.
        a->setName(u"a" + std::u16string(round, u'x'));
        // On the second run b is already gone, and erasing the end position would be invalid.
        if (auto const at = entries().find(b); at != entries().end()) {
            entries().erase(at);
        }
        addEntry(u"c" + std::u16string(round, u'x'));
        entries().insert(unresolvedProxy<Entry>(), qd::zero::CollisionResolution::REJECT);
        // The first run takes the history from [first, proxy] to [first, proxy, second], then
        // [proxy, second], then [second, second], so adding, removing and replacing must all be
        // undone together.
        history().push_back(second);
        history().erase(history().cbegin());
        history().replaceAt(history().cbegin(), second);
    });
    EXPECT_EQ(stateOf(), before);
}

TEST_P(AbandonedTransactionTest, RestoresCollectionsThatHeldOnlyProxies)
{
    entries().insert(entryProxyTo(freeEntry(u"p")), qd::zero::CollisionResolution::REJECT);
    history().push_back(proxyResolvingTo(first));
    HolderState const before = stateOf();
    abandon([&] {
        // Clears the map and the list at once; in the nested form the second run meets collections
        // that are already empty.
        holder->basicDisassociateAll();
    });
    EXPECT_EQ(stateOf(), before);
    // Makes sure that the saved state did hold a proxy, since two empty states would also compare
    // equal.
    EXPECT_EQ(before.entryProxies.size(), 1u);
}

TEST_P(AbandonedTransactionTest, EmptiesCollectionsThatWereEmpty)
{
    HolderState const before = stateOf();
    int round = 0;
    abandon([&] {
        // The name grows with each run, so the nested form does not collide with the entry its
        // inner level added.
        addEntry(u"a" + std::u16string(++round, u'x'));
        entries().insert(unresolvedProxy<Entry>(), qd::zero::CollisionResolution::REJECT);
        history().push_back(first);
    });
    EXPECT_EQ(stateOf(), before);
}

// Runs each of the three tests twice, with false as the flat form and true as the nested one.
INSTANTIATE_TEST_SUITE_P(NestedOrNot, AbandonedTransactionTest, ::testing::Bool(),
                         [](auto const& info) { return info.param ? "Nested" : "Flat"; });

} // namespace
} // namespace vel::test
