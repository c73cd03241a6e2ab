// The two reference-collection kinds through Holder: a containment map of
// entries keyed by their names and a reference list of settings. Getters,
// reflection, builders and cascade, creation into the map, destruction,
// invalidation and the framework's disassociation calls.

#include "tests/model/pattern/CollectionTesting.hpp"

#include "qd/zero/ElementImpl.hpp"

#include <functional>

namespace vel::test {
namespace {

using CollectionKindTest = CollectionTest;

// An empty collection counts as no value, so hasPropertyValue is false, yet getPropertyValue still
// hands out a non-null pointer to it. Callers therefore cannot use a null check to find out
// whether a collection is empty.
TEST_F(CollectionKindTest, ANewElementHasBothCollectionsPresentAndEmpty)
{
    for (auto const* property : {&entriesProperty(), &historyProperty()}) {
        EXPECT_FALSE(impl().hasPropertyValue(*property, Tag::PUBLIC_ACCESS));
        Value const value = impl().getPropertyValue(*property, Tag::PUBLIC_ACCESS);
        EXPECT_NE(value.data, nullptr);
        // The Value only points at the holder's own collection and must not free it.
        EXPECT_FALSE(value.ownsData());
        EXPECT_EQ(value.property, *property);
    }
    EXPECT_FALSE(impl().hasEntries());
    EXPECT_FALSE(impl().hasHistory());
    // The fixture's entries() and history() reach the collections by reflection. Equal addresses
    // show that the generated getters return those same objects and not copies, so the other tests
    // may write through one route and check through the other.
    EXPECT_EQ(&impl().getEntries(), &entries());
    EXPECT_EQ(&impl().getHistoryMutable(), &history());
}

TEST_F(CollectionKindTest, EveryCollectionGetterOfAProxyRefuses)
{
    makeProxy(holder);
    // The calls are wrapped in functions so that each one throws inside expectMessage and is
    // checked by itself. disassociateIncoming is listed with the getters because it must refuse a
    // proxy with the same message.
    std::vector<std::pair<char const*, std::function<void()>>> const getters{
        {"getEntries", [&] { impl().getEntries(); }},
        {"getEntriesMutable", [&] { impl().getEntriesMutable(); }},
        {"getHistory", [&] { impl().getHistory(); }},
        {"getHistoryMutable", [&] { impl().getHistoryMutable(); }},
        {"disassociateIncoming", [&] { impl().disassociateIncoming(); }},
    };
    for (auto const& [name, getter] : getters) {
        SCOPED_TRACE(name);
        expectMessage("CannotModifyProxy", getter);
    }
}

TEST_F(CollectionKindTest, ReflectionResolvesProxiesOnlyWithoutTheNoResolveTags)
{
    Entry const target = freeEntry(u"a");
    // The map files an unresolved proxy apart from its keyed entries, so size() does not count it.
    // The list stores the proxy in place, which is why the two checks below differ in form.
    entries().insert(entryProxyTo(target), qd::zero::CollisionResolution::REJECT);
    history().push_back(proxyResolvingTo(first));
    for (Tag const* tag : {&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE}) {
        // The returned Values are dropped, because only the effect of the read on the stored
        // proxies matters here.
        impl().getPropertyValue(entriesProperty(), *tag);
        impl().getPropertyValue(historyProperty(), *tag);
    }
    EXPECT_EQ(entries().size(), 0u);
    EXPECT_TRUE(history().elements.front()->isProxy());

    impl().getPropertyValue(entriesProperty(), Tag::PUBLIC_ACCESS);
    impl().getPropertyValue(historyProperty(), Tag::PUBLIC_ACCESS);
    // Both helpers read with IN_MEMORY_ONLY, which the first half showed to resolve nothing. The
    // targets found here were thus put in place by the two PUBLIC_ACCESS reads above and not by
    // the checks.
    EXPECT_EQ(entries()[u"a"], target);
    EXPECT_EQ(history().elements.front(), first);
}

TEST_F(CollectionKindTest, TheMapGetterResolvesUnlessTheModelSuspendsResolution)
{
    Entry const target = freeEntry(u"a");
    entries().insert(entryProxyTo(target), qd::zero::CollisionResolution::REJECT);
    // While this is non-zero, getEntries() leaves the proxy filed apart and the map's size stays
    // 0. It has to return to 0 before the second call, which then files the target under its name
    // "a".
    model->proxyResolutionSuspended = 1;
    impl().getEntries();
    EXPECT_EQ(entries().size(), 0u);
    model->proxyResolutionSuspended = 0;
    impl().getEntries();
    EXPECT_EQ(entries()[u"a"], target);
}

TEST_F(CollectionKindTest, WritingACollectionByReflectionGoesToTheFramework)
{
    for (auto const* property : {&entriesProperty(), &historyProperty()}) {
        // Both properties get a Value of a settings element. Even for the history, whose element
        // class it matches, setting is refused, since a collection is changed through its own
        // operations and not replaced by a Value.
        EXPECT_THROW(impl().setPropertyValue(*property, historyValue(first), Tag::PUBLIC_ACCESS),
                     std::invalid_argument);
    }
}

// ---------------------------------------------------------------- builders

TEST_F(CollectionKindTest, ABuilderListsEveryValueInOrderUnderOneBit)
{
    Holder::Builder builder(model);
    // The repeated element checks that the list keeps duplicates as well as order.
    for (SimulationSettings const& each : {first, second, first}) {
        builder.setOrAdd(historyProperty(), historyValue(each));
    }
    // Three additions to one property set one bit, the history's, which is 5. The entries use bit
    // 4, as the next test shows.
    EXPECT_EQ(builder.bits.count(), 1u);
    EXPECT_TRUE(builder.bits.test(5));
    Holder const built = qd::zero::handleCast<Holder>(builder.create(newId()));
    EXPECT_EQ(built->getHistory().elements, (std::vector<SimulationSettings>{first, second, first}));
}

TEST_F(CollectionKindTest, ABuilderTakesChildBuildersOfTheMembersClassOnly)
{
    Holder::Builder builder(model);
    // The variable has the base builder type because setOrAdd takes a reference to such a pointer.
    // It empties the pointer when it accepts the child and leaves it untouched when it refuses, so
    // after a refusal the caller still owns the builder.
    std::unique_ptr<qd::zero::ModelElement::Builder> entry = entryBuilder(u"a");
    builder.setOrAdd(entriesProperty(), entry);
    EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(builder.bits.test(4));

    std::unique_ptr<qd::zero::ModelElement::Builder> other = std::make_unique<Holder::Builder>(model);
    EXPECT_THROW(builder.setOrAdd(entriesProperty(), other), std::invalid_argument); // the framework's refusal
    EXPECT_NE(other, nullptr);
    // A map is not filled from Values.
    EXPECT_THROW(builder.setOrAdd(entriesProperty(), historyValue(first)), std::invalid_argument);
}

TEST_F(CollectionKindTest, CascadeCreatesTheChildrenInOrderInTheParentsModel)
{
    Holder::Builder builder(model);
    // The names are added as b, then a, so that finding b first among the created children proves
    // the order of adding and not of names. This child's builder names no model and the next one
    // names the parent's; both children must end up in the parent's model.
    builder.addEntries(entryBuilder(u"b"));
    builder.addEntries(entryBuilder(u"a", model));
    Holder const built = qd::zero::handleCast<Holder>(builder.create(newId()));
    ASSERT_EQ(built->getEntries().size(), 2u);
    for (auto const& [key, entry] : built->getEntries()) {
        EXPECT_EQ(entry->getName(), key);
        EXPECT_EQ(entry->getModel(), model);
        EXPECT_EQ(entry->getContainer(), built.getImpl());
    }
    // One report covers the whole cascade: the holder first, then its two children.
    ASSERT_EQ(lastReport().created.size(), 3u);
    EXPECT_EQ(lastReport().created[0], built);
    EXPECT_EQ(qd::zero::handleCast<Entry>(lastReport().created[1])->getName(), u"b");
}

TEST_F(CollectionKindTest, CascadeRefusesATakenNameAndAChildOfAnotherModelLeavingNothing)
{
    struct Case {
        char const* label;
        char const* message;
        std::function<std::unique_ptr<Entry::Builder>()> second;
    };
    // Each row holds a function that makes the second child's builder, because an initializer list
    // copies its rows and a unique_ptr cannot be copied.
    std::vector<Case> const cases{
        {"same name", "UniquenessConstraint", [&] { return entryBuilder(u"a"); }},
        {"both unnamed", "UniquenessConstraint", [&] { return entryBuilder(u""); }},
        {"another model", "CannotCreateCrossModelAssociation", [&] { return entryBuilder(u"b", otherModel); }},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        Holder::Builder builder(model);
        // Only the "both unnamed" row leaves the first child without a name, which shows that two
        // empty names collide like any others. In the "another model" row the names are a and b,
        // so the model is the only ground for refusal.
        builder.addEntries(entryBuilder(std::string(each.label) == "both unnamed" ? u"" : u"a"));
        builder.addEntries(each.second());
        std::size_t const reported = reports.size();
        // Adding the conflicting child to the builder succeeds; the refusal comes only when
        // create() runs the cascade.
        expectMessage(each.message, [&] { builder.create(newId()); });
        EXPECT_EQ(reports.size(), reported); // the creation was abandoned whole
    }
}

// ---------------------------------------------------------------- createInto

TEST_F(CollectionKindTest, CreateIntoMakesTheMemberInTheOwnersModelAndFilesItByName)
{
    // The builder belongs to another model on purpose. The cascade refuses such a child, whereas
    // createInto makes the element in the owner's model whatever the builder's model is.
    std::unique_ptr<Entry::Builder> builder = entryBuilder(u"speed", otherModel);
    // The wrapper is given the builder by reference, so the unique_ptr remains its owner and has
    // to outlive the call.
    Entry const made = impl().createIntoEntries(Entry::BuilderWrapper{*builder}, newId());
    EXPECT_EQ(made->getModel(), model);
    EXPECT_EQ(impl().getEntries()[u"speed"], made);
    EXPECT_EQ(made->getContainer(), holder.getImpl());
}

TEST_F(CollectionKindTest, CreateIntoRefusesATakenNameAProxyAndADeadOwnerLeavingNothing)
{
    addEntry(u"speed");
    HolderState const before = stateOf();
    std::size_t const reported = reports.size();
    expectMessage("UniquenessConstraint", [&] { addEntry(u"speed"); });
    // The state holds element addresses as well as names, so a second "speed" that replaced the
    // first would show up too.
    EXPECT_EQ(stateOf(), before);
    EXPECT_EQ(reports.size(), reported);

    Holder const proxy = Holder::create(model, newId());
    makeProxy(proxy);
    expectMessage("CannotModifyProxy", [&] { addEntry(u"x", proxy); });

    Holder const dead = Holder::create(model, newId());
    dead->destroy();
    // Both counts are taken after destroy(), so that they measure the refused call alone. The
    // unchanged transaction count shows that a dead owner is rejected before any transaction is
    // opened.
    std::size_t const afterDestroy = reports.size();
    int const opened = transactionsOpened();
    expectInvalidHandle([&] { addEntry(u"x", dead); });
    EXPECT_EQ(transactionsOpened(), opened);
    EXPECT_EQ(reports.size(), afterDestroy);
    // This looks at filed proxies too, which size() would miss.
    EXPECT_TRUE(entries(dead).getAllValuesAndProxies().empty());
}

// ---------------------------------------------------------------- destruction

TEST_F(CollectionKindTest, DestroyingTheOwnerDestroysItsMembersAndDropsItsProxies)
{
    Entry const a = addEntry(u"a");
    Entry const b = addEntry(u"b");
    Entry const loaded = freeEntry(u"c");
    entries().insert(entryProxyTo(loaded), qd::zero::CollisionResolution::REJECT);
    history().push_back(first);
    holder->destroy();
    // A handle tests false once its element is destroyed, so these two lines show that the members
    // died with their owner.
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(loaded) << "a proxy's target is not the owner's to destroy";
    EXPECT_TRUE(entries().getAllValuesAndProxies().empty());
    // A later resolution finds nothing to put into the dead owner.
    entries().resolveAll();
    EXPECT_EQ(entries().size(), 0u);
    EXPECT_EQ(loaded->getContainer(), nullptr);
}

TEST_F(CollectionKindTest, AnAbandonedDestructionBringsMembersAndProxiesBack)
{
    addEntry(u"a");
    entries().insert(entryProxyTo(freeEntry(u"c")), qd::zero::CollisionResolution::REJECT);
    history().push_back(first);
    HolderState const before = stateOf();
    {
        // The transaction leaves its scope without a commit, which undoes the destruction.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        holder->destroy();
    }
    EXPECT_TRUE(holder);
    // The saved state compares addresses, so the same elements must return; equal copies would not
    // pass.
    EXPECT_EQ(stateOf(), before);
}

TEST_F(CollectionKindTest, InvalidationShowsEachOwnedCollectionInFieldOrder)
{
    // A static local can be used by the callback without a capture. Being static it outlives the
    // test, hence the clear() before use.
    static std::vector<qd::zero::AbstractOwnedCollection*> seen;
    seen.clear();
    qd::zero::ElementImpl::m_callback = [](qd::zero::ElementImpl* element, qd::zero::AbstractOwnedCollection* c) {
        // Other elements may also be invalidated while the callback is set, so only the
        // collections of Holder elements are recorded.
        if (dynamic_cast<Holder::Impl*>(element)) {
            seen.push_back(c);
        }
    };
    holder->destroy();
    // The callback is static and shared by all elements, so leaving it set would let it run in
    // later tests.
    qd::zero::ElementImpl::m_callback = nullptr;
    EXPECT_EQ(seen, (std::vector<qd::zero::AbstractOwnedCollection*>{&entries(), &history()}));
}

// ---------------------------------------------------------------- the framework's calls

TEST_F(CollectionKindTest, TheInverseCallsReachBothCollectionsAndOnlyAddsNotify)
{
    Entry const entry = freeEntry(u"a");
    {
        // One transaction holds both additions, so that a single change record carries both bits,
        // 4 for the entries and 5 for the history.
        qd::zero::Transaction transaction = model->beginTransaction(false);
        impl().inverseAdd(entry, entriesProperty());
        impl().inverseAdd(first, historyProperty());
        transaction.commit();
    }
    EXPECT_EQ(entries()[u"a"], entry);
    EXPECT_EQ(history().elements, std::vector<SimulationSettings>{first});
    auto const* change = lastChangeOf(holder);
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->storage->bits.test(4));
    EXPECT_TRUE(change->storage->bits.test(5));

    // The removals come after that transaction has ended and are checked by what they leave in the
    // collections.
    impl().inverseRemove(entry, entriesProperty());
    impl().inverseRemove(first, historyProperty());
    EXPECT_EQ(entries().size(), 0u);
    EXPECT_TRUE(history().empty());
}

TEST_F(CollectionKindTest, TheListAnswersForItsProxiesAndTheMapLeavesItToTheFramework)
{
    SimulationSettings const proxy = proxyResolvingTo(first);
    history().push_back(proxy);
    // The question has a side effect: to answer it the list resolves its proxy, and the next line
    // finds the target stored in its place.
    EXPECT_TRUE(impl().inverseContainsProxyTo(first, historyProperty()));
    EXPECT_EQ(history().elements.front(), first);
    EXPECT_FALSE(impl().inverseContainsProxyTo(freeEntry(u"a"), entriesProperty()));
}

TEST_F(CollectionKindTest, DisassociationClearsTheListAndOnlyTheBasicFormClearsTheMap)
{
    struct Case {
        char const* label;
        std::function<void(Holder::Impl&)> call;
        // True when the entry must still be in the map after the call. The history must be empty
        // in each row.
        bool mapKept;
    };
    std::vector<Case> const cases{
        {"disassociateIncoming", [](Holder::Impl& h) { h.disassociateIncoming(); }, true},
        {"convertReferencesToProxies", [](Holder::Impl& h) { h.convertReferencesToProxies(false, boost::none); }, true},
        {"basicDisassociateAll", [](Holder::Impl& h) { h.basicDisassociateAll(); }, false},
    };
    for (Case const& each : cases) {
        SCOPED_TRACE(each.label);
        // Each row needs a fresh holder, because the call before it has already cleared the last
        // one.
        Holder const owner = Holder::create(model, newId());
        Entry const entry = addEntry(u"a", owner);
        owner->getHistoryMutable().push_back(first);
        each.call(*owner.getImpl());
        EXPECT_TRUE(owner->getHistory().empty());
        EXPECT_EQ(entries(owner).size(), each.mapKept ? 1u : 0u);
    }
}

} // namespace
} // namespace vel::test
