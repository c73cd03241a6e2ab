// Every rule of a single reference, against every single reference of the
// package: what a new element holds, the setter and its notification,
// reflection and builders, the proxy refusal, the three disassociations, and
// that a referenced element is only ever detached, never destroyed with its
// referrer.

#include "tests/model/elements/ReferenceCases.hpp"

#include <boost/optional.hpp>

namespace vel::test {
namespace {

// Runs the same checks for each row of referenceCases(), where a row supplies the getters,
// setters, property and property index of one reference, so a body here needs no concrete class.
// The inherited `owner` is the referrer and `target` the element it is pointed at. A typical test
// writes through the row, then compares the direct getters, the reflective reads, the count of
// opened transactions and the last change recorded for the owner. Transactions are scoped objects:
// one that leaves its block without commit() is abandoned, which the restore test depends on.
class ReferencePropertyTest : public ReferenceRowTest {};

TEST_P(ReferencePropertyTest, ANewElementReferencesNothing)
{
    std::unique_ptr<Builder> const empty = row().element.makeBuilder(model);
    // A directly created element and one built from a builder with nothing recorded must look the
    // same.
    for (ModelElement const& made : {owner, empty->create(newId())}) {
        EXPECT_TRUE(row().get(made).isNull());
        EXPECT_FALSE(row().has(made));
        EXPECT_FALSE(made->hasPropertyValue(property(), Tag::PUBLIC_ACCESS));
        EXPECT_TRUE(row().read(made->getPropertyValue(property(), Tag::PUBLIC_ACCESS)).isNull());
    }
}

TEST_P(ReferencePropertyTest, TheSetterStoresNotifiesItsOwnIndexAndReportsTheOldTarget)
{
    // Taken first because the checks count relative to it: the first set opens one transaction,
    // and the repeated set at the end opens none.
    int const before = transactionsOpened();
    row().set(owner, target);
    EXPECT_EQ(transactionsOpened(), before + 1);
    EXPECT_EQ(row().get(owner), target);
    EXPECT_TRUE(row().has(owner));
    EXPECT_TRUE(owner->hasPropertyValue(property(), Tag::PUBLIC_ACCESS));
    EXPECT_EQ(row().read(owner->getPropertyValue(property(), Tag::PUBLIC_ACCESS)), target);

    auto const* change = lastChangeOf(owner);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->storage->bits.count(), 1u);
    EXPECT_TRUE(change->storage->bits.test(row().index));
    EXPECT_TRUE(row().read(change->storage->getOldValue(property(), Tag::PUBLIC_ACCESS)).isNull());

    row().set(owner, target);
    EXPECT_EQ(transactionsOpened(), before + 1);
}

TEST_P(ReferencePropertyTest, ReflectionAndBuildersWriteThroughTheSetter)
{
    owner->setPropertyValue(property(), row().valueOf(target), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(row().get(owner), target);
    ASSERT_NE(lastChangeOf(owner), nullptr);
    EXPECT_TRUE(lastChangeOf(owner)->storage->bits.test(row().index));

    std::unique_ptr<Builder> const reflective = row().element.makeBuilder(model);
    reflective->setOrAdd(property(), row().valueOf(target));
    std::unique_ptr<Builder> const typed = row().element.makeBuilder(model);
    row().record(*typed, target);
    // Recording by reflection and by the typed call must leave the same single bit behind and
    // build the same reference.
    for (Builder* builder : {reflective.get(), typed.get()}) {
        EXPECT_EQ(builder->bits.count(), 1u);
        EXPECT_TRUE(builder->bits.test(row().index));
        EXPECT_EQ(row().get(builder->create(newId())), target);
    }
}

TEST_P(ReferencePropertyTest, AProxyElementRefusesTheSetterAndTheReflectiveWrite)
{
    makeProxy(owner);
    expectMessage("CannotModifyProxy", [&] { row().set(owner, target); });
    expectMessage("CannotModifyProxy",
                  [&] { owner->setPropertyValue(property(), row().valueOf(target), Tag::PUBLIC_ACCESS); });
    EXPECT_FALSE(row().has(owner));
}

TEST_P(ReferencePropertyTest, DisassociationClearsTheReferenceAndOnlyTheIncomingFormNotifies)
{
    struct Form {
        char const* name;
        std::function<void(ModelElement const&)> run;
        bool notifies;
    };
    std::vector<Form> const forms{
        {"disassociateIncoming", [](ModelElement const& e) { e->disassociateIncoming(); }, true},
        {"basicDisassociateAll", [](ModelElement const& e) { e->basicDisassociateAll(); }, false},
        {"convertReferencesToProxies", [](ModelElement const& e) { e->convertReferencesToProxies(false, boost::none); },
         false},
    };
    for (Form const& form : forms) {
        SCOPED_TRACE(form.name);
        // The previous form cleared the reference, so it is set anew; `commits` is read after
        // this, so the setter's own report does not count as a notification.
        row().set(owner, target);
        std::size_t const commits = reports.size();
        form.run(owner);
        EXPECT_FALSE(row().has(owner));
        EXPECT_TRUE(row().get(owner).isNull());
        EXPECT_TRUE(target);
        EXPECT_EQ(reports.size() > commits, form.notifies);
        if (form.notifies) {
            ASSERT_NE(lastChangeOf(owner), nullptr);
            EXPECT_TRUE(lastChangeOf(owner)->storage->bits.test(row().index));
        }
    }
}

TEST_P(ReferencePropertyTest, DestroyingTheReferrerLeavesTheTargetAlive)
{
    row().set(owner, target);
    owner->destroy();
    EXPECT_FALSE(owner);
    EXPECT_TRUE(target);
}

TEST_P(ReferencePropertyTest, AnAbandonedTransactionRestoresTheReference)
{
    ModelElement const other = row().makeTarget(model);
    row().set(owner, target);
    {
        // Not committed, so its end undoes both the step to `other` and the step to null that the
        // inner transaction had already committed into it: target, other, null, then target again.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        row().set(owner, other);
        {
            qd::zero::Transaction inner = model->beginTransaction(true);
            row().set(owner, ModelElement());
            inner.commit();
        }
    }
    EXPECT_EQ(row().get(owner), target);
}

TEST_P(ReferencePropertyTest, AnEndedTransactionsRecordLetsGoOfTheOldTarget)
{
    for (Ending const ending : everyEnding) {
        ModelElement const old = row().makeTarget(model);
        row().set(owner, old);
        expectAnEndedRecordLetsGo(old, ending, [&] { row().set(owner, target); });
        // Whichever value the ending left behind, the next round starts from an empty reference.
        row().set(owner, ModelElement());
    }
}

TEST_P(ReferencePropertyTest, AReflectiveWriteUnderTheNoResolveTagsChecksBeforeDroppingTheProxy)
{
    ModelElement const proxy = row().makeTarget(model);
    // `proxy` now stands for `target`, so a read that resolved it would return `target`; the last
    // check therefore reads in memory only and expects the proxy itself.
    model->setProxyTarget(makeProxy(proxy), target);
    // A second model, whose element makes the write in the loop fail.
    Model const unlinked = Model::create();
    ModelElement const foreign = row().makeTarget(unlinked);
    for (Tag const* tag : {&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE}) {
        row().basicSet(owner, proxy);
        // The refusal has to come before the stored proxy is given up; otherwise the failed write
        // would leave the reference changed.
        expectMessage("CannotCreateCrossModelAssociation",
                      [&] { owner->setPropertyValue(property(), row().valueOf(foreign), *tag); });
        EXPECT_EQ(row().read(owner->getPropertyValue(property(), Tag::IN_MEMORY_ONLY)), proxy);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySingleReference, ReferencePropertyTest, ::testing::ValuesIn(referenceCases()),
                         [](auto const& info) { return testName(info.param.label); });

} // namespace
} // namespace vel::test
