// Single references through the test element Holder: the setters, the
// resolving getter, reflection, builders, change tracking and the
// framework's inverse-end and disassociation calls.

#include "tests/model/pattern/HolderTesting.hpp"

namespace vel::test {
namespace {

using SingleReferenceTest = HolderTest;

// ---------------------------------------------------------------- setters

TEST_F(SingleReferenceTest, ANewElementReferencesNothing)
{
    EXPECT_TRUE(impl().getSettings().isNull());
    EXPECT_FALSE(impl().hasSettings());
    EXPECT_FALSE(impl().hasPropertyValue(settingsProperty(), Tag::PUBLIC_ACCESS));
    // Reading an unset reference still gives a Value typed by the property, so a caller can tell
    // what kind of element is absent.
    Value const read = impl().getPropertyValue(settingsProperty(), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(read.type, settingsProperty()->getType());
    EXPECT_TRUE(read.getValue<SimulationSettings>().isNull());
}

TEST_F(SingleReferenceTest, TheSetterNotifiesItsIndexAndReportsTheOldTarget)
{
    // Each setter call commits on its own, and lastChangeOf reads only the newest report. The old
    // value found there is therefore first, the target before the second call, and not the empty
    // reference before both.
    impl().setSettings(first);
    impl().setSettings(second);
    EXPECT_EQ(impl().getSettings(), second);
    auto const* change = lastChangeOf(holder);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->storage->bits.count(), 1u);
    EXPECT_TRUE(change->storage->bits.test(1));
    Value const old = change->storage->getOldValue(settingsProperty(), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(old.getValue<SimulationSettings>(), first);
    EXPECT_EQ(old.type, SimulationSettings::metaClass());
}

TEST_F(SingleReferenceTest, SettingTheCurrentTargetOrEmptyOverEmptyOpensNoTransaction)
{
    int const before = transactionsOpened();
    // Of these four writes only the third changes anything: empty over empty by the setter, empty
    // over empty by reflection, first over empty, then first over first. Hence exactly one
    // transaction more.
    impl().setSettings(SimulationSettings());
    impl().setPropertyValue(settingsProperty(), elementValue(SimulationSettings()), Tag::PUBLIC_ACCESS);
    impl().setSettings(first);
    impl().setSettings(first);
    EXPECT_EQ(transactionsOpened(), before + 1);
}

TEST_F(SingleReferenceTest, ATargetOfAnUnlinkedModelIsRefusedBeforeAnyTransaction)
{
    impl().setSettings(first);
    int const before = transactionsOpened();
    expectMessage("CannotCreateCrossModelAssociation", [&] { impl().setSettings(foreign); });
    EXPECT_EQ(transactionsOpened(), before);
    EXPECT_EQ(impl().getSettings(), first);

    // Linking the two models is all that changes between the refused write and the accepted one;
    // the target is the same element.
    model->linkModel(otherModel);
    impl().setSettings(foreign);
    EXPECT_EQ(impl().getSettings(), foreign);
}

TEST_F(SingleReferenceTest, AProxyElementRefusesTheSetters)
{
    makeProxy(holder);
    expectMessage("CannotModifyProxy", [&] { impl().setSettings(first); });
    expectMessage("CannotModifyProxy",
                  [&] { impl().setPropertyValue(settingsProperty(), elementValue(first), Tag::PUBLIC_ACCESS); });
    // The refusal does not depend on there being something to clear: no reference was ever stored
    // in this holder.
    expectMessage("CannotModifyProxy", [&] { impl().disassociateIncoming(); });
    EXPECT_FALSE(impl().hasSettings());
}

TEST_F(SingleReferenceTest, TheBasicSetterStoresWithoutTransactionOrNotification)
{
    int const before = transactionsOpened();
    // The stored reference is a counted one. Storing first adds one to its count and overwriting
    // it with an empty handle gives that one back, so the basic setter must keep the count
    // balanced without help from a transaction.
    int const count = first.getImpl()->refCount.load();
    impl().basicSetSettings(first);
    EXPECT_EQ(first.getImpl()->refCount.load(), count + 1);
    impl().basicSetSettings(SimulationSettings());
    EXPECT_EQ(first.getImpl()->refCount.load(), count);
    EXPECT_EQ(transactionsOpened(), before);
}

// ---------------------------------------------------------------- the resolving getter

TEST_F(SingleReferenceTest, ADestroyedTargetOfTheSameModelIsStillReturned)
{
    impl().setSettings(first);
    first->destroy();
    // A destroyed element and a null one are different things here. The handle read back still
    // equals first, yet converts to false because the element is no longer live, and hasSettings()
    // follows the liveness and not the stored handle.
    SimulationSettings const read = impl().getSettings();
    EXPECT_EQ(read, first);
    EXPECT_FALSE(read);
    EXPECT_FALSE(impl().hasSettings());
}

TEST_F(SingleReferenceTest, ADestroyedTargetOfAnotherModelIsForgotten)
{
    // Without the link the setter would refuse the foreign target, and there would be no stored
    // reference to destroy.
    model->linkModel(otherModel);
    impl().setSettings(foreign);
    foreign->destroy();
    EXPECT_TRUE(impl().getSettings().isNull());
    // The cell itself is read here, without resolving. It is empty too, so the null returned above
    // was not just a filtered view of a handle still being held.
    EXPECT_TRUE(stored(settingsProperty()).isNull());
}

TEST_F(SingleReferenceTest, AProxyIsReplacedByWhatItResolvesTo)
{
    // The basic setter puts the proxy in place directly, so that the getter is the first call here
    // that resolves it. Afterwards the cell holds first, and later reads have nothing left to
    // resolve.
    impl().basicSetSettings(proxyResolvingTo(first));
    EXPECT_TRUE(impl().hasSettings()); // a live proxy counts, unresolved
    EXPECT_EQ(impl().getSettings(), first);
    EXPECT_EQ(stored(settingsProperty()), first);
}

TEST_F(SingleReferenceTest, AProxyThatResolvesToNothingOrToAProxyStays)
{
    SimulationSettings const unresolved = proxyResolvingTo(ModelElement());
    impl().basicSetSettings(unresolved);
    EXPECT_EQ(impl().getSettings(), unresolved);

    // This proxy resolves to the previous one, which is a proxy as well. The getter returns the
    // stored proxy and not the one it leads to, so a stored proxy gives way only to an element
    // that is not a proxy.
    SimulationSettings const stillAProxy = proxyResolvingTo(unresolved);
    impl().basicSetSettings(stillAProxy);
    EXPECT_EQ(impl().getSettings(), stillAProxy);
}

TEST_F(SingleReferenceTest, SettingTheTargetAStoredProxyResolvesToDoesNothing)
{
    // The target lies in an unlinked model: asking the model check would fail.
    impl().basicSetSettings(proxyResolvingTo(foreign));
    int const before = transactionsOpened();
    // The setter resolves the stored proxy before comparing. The proxy becomes foreign, foreign
    // equals the new target, and the call ends there with no transaction, though the cell now
    // holds the resolved element.
    impl().setSettings(foreign);
    EXPECT_EQ(transactionsOpened(), before);
    EXPECT_EQ(stored(settingsProperty()), foreign);
}

// ---------------------------------------------------------------- reflection

TEST_F(SingleReferenceTest, ReflectionResolvesUnlessTheTagSaysNot)
{
    SimulationSettings const proxy = proxyResolvingTo(first);
    impl().basicSetSettings(proxy);
    for (Tag const* tag : {&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE}) {
        // The count is read again for each tag, so that a resolution under one tag cannot be
        // mistaken for one under the other.
        std::size_t const calls = model->resolveProxyCalls();
        EXPECT_EQ(impl().getPropertyValue(settingsProperty(), *tag).getValue<SimulationSettings>(), proxy);
        EXPECT_EQ(model->resolveProxyCalls(), calls);
    }
    // The resolving read comes after the loop because it may replace the stored proxy, which both
    // unresolved reads need to find in place.
    Value const resolved = impl().getPropertyValue(settingsProperty(), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(resolved.getValue<SimulationSettings>(), first);
    EXPECT_EQ(resolved.flags, ValueFlags::Single);
    EXPECT_TRUE(resolved.property.isNull());
}

TEST_F(SingleReferenceTest, ReflectionWritesThroughTheSetter)
{
    impl().setPropertyValue(settingsProperty(), elementValue(first), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(impl().getSettings(), first);
    ASSERT_NE(lastChangeOf(holder), nullptr);

    // A Value with a type but no payload stands for the empty reference, and writing it clears the
    // property instead of being refused as a wrong type.
    Value empty;
    empty.type = SimulationSettings::metaClass();
    impl().setPropertyValue(settingsProperty(), empty, Tag::PUBLIC_ACCESS);
    EXPECT_TRUE(impl().getSettings().isNull());
}

TEST_F(SingleReferenceTest, ReflectionRefusesAnElementOfAnotherClass)
{
    // Two kinds of mismatch raise the same message: an element of an unrelated class, and a value
    // that is no element at all.
    BehaviorType const other = BehaviorType::create(model, newId());
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { impl().setPropertyValue(settingsProperty(), elementValue(other), Tag::PUBLIC_ACCESS); });
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { impl().setPropertyValue(settingsProperty(), realValue(1.0), Tag::PUBLIC_ACCESS); });
    EXPECT_FALSE(impl().hasSettings());
}

// ---------------------------------------------------------------- change tracking

TEST_F(SingleReferenceTest, SetBackToTheSameElementInOneTransactionIsNoChange)
{
    // This write commits before the transaction below begins, so first is the value that the
    // transaction's changes are measured against.
    impl().setSettings(first);
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        impl().setSettings(second);
        impl().setSettings(first);
        // The change of kind gives the holder a change record in any case. The test can then look
        // inside it and find bit 3 set for the kind and bit 1 clear for the settings, which went
        // from first to second and back.
        impl().setKind(BehaviorType::create(model, newId()));
        transaction.commit();
    }
    auto const* change = lastChangeOf(holder);
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->storage->bits.test(1));
    EXPECT_TRUE(change->storage->bits.test(3));
}

TEST_F(SingleReferenceTest, AnAbandonedTransactionRestoresTheReferences)
{
    impl().setSettings(first);
    {
        qd::zero::Transaction outer = model->beginTransaction(true);
        impl().setSettings(second);
        {
            // The inner transaction is abandoned first and undoes only its own writes, so settings
            // returns to second and kind to empty. Ending the outer one then takes settings from
            // second back to first.
            qd::zero::Transaction inner = model->beginTransaction(true);
            impl().setSettings(SimulationSettings());
            impl().setKind(BehaviorType::create(model, newId()));
        }
        EXPECT_EQ(impl().getSettings(), second);
        EXPECT_FALSE(impl().hasKind());
    }
    EXPECT_EQ(impl().getSettings(), first);
}

// ---------------------------------------------------------------- builders

TEST_F(SingleReferenceTest, ABuilderSetsRecordedReferencesThroughTheSetter)
{
    Holder::Builder builder(model);
    builder.setOrAdd(settingsProperty(), elementValue(first));
    builder.doSetKind(BehaviorType::create(model, newId())); // no bit: ignored
    // The builder's bits record which properties were given, and create() applies only those.
    // setOrAdd sets bit 1, while doSetKind stores a value without marking it.
    EXPECT_TRUE(builder.bits.test(1));
    int const before = transactionsOpened();
    Holder const made = qd::zero::handleCast<Holder>(builder.create(newId()));
    // The creation's transaction, and the setter's own inside it.
    EXPECT_EQ(transactionsOpened(), before + 2);
    EXPECT_EQ(made->getSettings(), first);
    EXPECT_FALSE(made->hasKind());
}

TEST_F(SingleReferenceTest, ABuilderRefusesAnElementOfAnotherClassAndAnUnlinkedTarget)
{
    Holder::Builder builder(model);
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { builder.setOrAdd(settingsProperty(), elementValue(BehaviorType::create(model, newId()))); });
    EXPECT_TRUE(builder.bits.none());

    // The count is taken after the refused setOrAdd, whose argument created an element of its own
    // in this model.
    std::size_t const elements = model->elementCount();
    // The builder accepts a foreign target without complaint, and the model check comes only when
    // create() runs the setter. An equal element count afterwards shows that the half-made holder
    // does not stay in the model.
    builder.setSettings(foreign);
    expectMessage("CannotCreateCrossModelAssociation", [&] { builder.create(newId()); });
    EXPECT_EQ(model->elementCount(), elements);
}

// ---------------------------------------------------------------- the framework's calls

TEST_F(SingleReferenceTest, InverseAddAndRemoveNotifyAndStore)
{
    // The framework calls them inside a transaction of its own.
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        impl().inverseAdd(first, settingsProperty());
        transaction.commit();
    }
    EXPECT_EQ(stored(settingsProperty()), first);
    ASSERT_NE(lastChangeOf(holder), nullptr);
    EXPECT_TRUE(lastChangeOf(holder)->storage->bits.test(1));
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        impl().inverseRemove(second, settingsProperty()); // whichever element is named
        transaction.commit();
    }
    EXPECT_TRUE(stored(settingsProperty()).isNull());
    ASSERT_NE(lastChangeOf(holder), nullptr);
    expectMessage("CannotAddIncompatibleTypes",
                  [&] { impl().inverseAdd(BehaviorType::create(model, newId()), settingsProperty()); });
    // A value property goes to the framework, which does nothing.
    impl().inverseAdd(first, holders().m_Holder_flag);
    EXPECT_FALSE(impl().getFlag());
}

TEST_F(SingleReferenceTest, InverseContainsProxyToAsksTheModelOnlyAboutAStoredProxy)
{
    // With an ordinary element stored, the answer is a plain comparison. A property that is not a
    // reference answers false.
    impl().basicSetSettings(first);
    EXPECT_TRUE(impl().inverseContainsProxyTo(first, settingsProperty()));
    EXPECT_FALSE(impl().inverseContainsProxyTo(second, settingsProperty()));
    EXPECT_FALSE(impl().inverseContainsProxyTo(first, holders().m_Holder_flag));

    SimulationSettings const proxy = proxyResolvingTo(second);
    impl().basicSetSettings(proxy);
    // The question that fails has to come first. Asking about first leaves the proxy stored,
    // whereas asking about second, which it resolves to, puts second in its place.
    EXPECT_FALSE(impl().inverseContainsProxyTo(first, settingsProperty()));
    EXPECT_EQ(stored(settingsProperty()), proxy);
    EXPECT_TRUE(impl().inverseContainsProxyTo(second, settingsProperty()));
    EXPECT_EQ(stored(settingsProperty()), second);
}

TEST_F(SingleReferenceTest, DisassociateIncomingClearsEachReferenceWithANotifiedChange)
{
    impl().setSettings(first);
    impl().setKind(BehaviorType::create(model, newId()));
    // The count starts after the two setters, which open transactions themselves. Clearing then
    // opens one for each stored reference, settings and kind, which gives two.
    int const before = transactionsOpened();
    impl().disassociateIncoming();
    EXPECT_EQ(transactionsOpened(), before + 2);
    EXPECT_FALSE(impl().hasSettings());
    EXPECT_FALSE(impl().hasKind());
}

TEST_F(SingleReferenceTest, BasicDisassociationAndProxyConversionClearWithoutTransactions)
{
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list needs a single one.
    for (auto clear : {+[](Holder::Impl& impl) { impl.basicDisassociateAll(); },
                       +[](Holder::Impl& impl) { impl.convertReferencesToProxies(true, boost::none); }}) {
        impl().setSettings(first);
        impl().setKind(BehaviorType::create(model, newId()));
        // The flag is a value and not a reference. It is set so that the last check can show that
        // clearing the references leaves other properties alone.
        impl().setFlag(true);
        int const before = transactionsOpened();
        clear(impl());
        EXPECT_EQ(transactionsOpened(), before);
        EXPECT_TRUE(stored(settingsProperty()).isNull());
        EXPECT_TRUE(stored(kindProperty()).isNull());
        EXPECT_TRUE(impl().getFlag());
    }
}

} // namespace
} // namespace vel::test
