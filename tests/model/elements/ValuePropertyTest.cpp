// Every rule of a value property, against every value property of the table.

#include "tests/model/elements/PropertyCases.hpp"

#include <algorithm>
#include <stdexcept>

namespace vel::test {
namespace {

// Runs the same checks for each row of valuePropertyCases(). A row supplies the element class, the
// accessors, the property and its index, along with a sample, an initial value, a zero and a value
// of the wrong type, so no body names a concrete property. Tests make a fresh element or builder,
// write by setter, reflection or builder, and compare what is stored with the transaction count
// and the last commit report. A builder's value counts only together with the bit at the
// property's index.
class ValuePropertyTest : public ModelTest, public ::testing::WithParamInterface<PropertyCase> {
protected:
    PropertyCase const& row() const { return GetParam(); }
    ModelElement create() { return row().element.create(model, newId()); }
    qd::zero::meta::Property const& property() const { return row().property(); }
};

// ---------------------------------------------------------------- initial values

TEST_P(ValuePropertyTest, NewElementsHoldTheInitialValue)
{
    ModelElement const created = create();
    EXPECT_EQ(row().get(created), row().initial());

    std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
    ModelElement const built = builder->create(newId());
    EXPECT_EQ(row().get(built), row().initial());
    // Asking the builder itself must give the same answer as the element it built, though nothing
    // was recorded.
    EXPECT_EQ(row().builderGet(*builder), row().initial());
}

// ---------------------------------------------------------------- the setter

TEST_P(ValuePropertyTest, SetterStoresAndNotifiesItsOwnIndexOnly)
{
    ModelElement const element = create();
    Value const sample = row().sample(); // its first use may ask the registry
    int const before = transactionsOpened();
    row().set(element, sample);

    EXPECT_EQ(transactionsOpened(), before + 1);
    EXPECT_EQ(row().get(element), sample);
    auto const* change = lastChangeOf(element);
    ASSERT_NE(change, nullptr);
    // One bit and the right one: a setter that marked another property as well would pass the
    // second check alone.
    EXPECT_EQ(change->storage->bits.count(), 1u);
    EXPECT_TRUE(change->storage->bits.test(row().index));
    EXPECT_EQ(change->storage->getOldValue(property(), Tag::PUBLIC_ACCESS), row().initial());
}

TEST_P(ValuePropertyTest, SettingTheStoredValueOpensNoTransaction)
{
    ModelElement const element = create();
    Value const sample = row().sample();
    row().set(element, sample);
    std::size_t const commits = reports.size();
    // Both counts are read after the first write, so the repeats by setter and by reflection must
    // add nothing.
    int const before = transactionsOpened();

    row().set(element, sample);
    element->setPropertyValue(property(), sample, Tag::PUBLIC_ACCESS);

    EXPECT_EQ(transactionsOpened(), before);
    EXPECT_EQ(reports.size(), commits);
}

TEST_P(ValuePropertyTest, AProxyRefusesEveryWrite)
{
    ModelElement const element = create();
    makeProxy(element);
    expectMessage("CannotModifyProxy", [&] { row().set(element, row().sample()); });
    expectMessage("CannotModifyProxy",
                  [&] { element->setPropertyValue(property(), row().sample(), Tag::PUBLIC_ACCESS); });
    EXPECT_EQ(row().get(element), row().initial());
}

TEST_P(ValuePropertyTest, AFailedNotificationStoresNothing)
{
    ModelElement const element = create();
    // Makes the notification throw until the end of the test. The setter has to notify before it
    // stores, or the sample would stay behind after the throw.
    qd::zero::testing::ScopedFailure const failing("ModelElement::notifyModifying");
    EXPECT_THROW(row().set(element, row().sample()), qd::zero::testing::InjectedFailure);
    EXPECT_EQ(row().get(element), row().initial());
}

// ---------------------------------------------------------------- reflection

TEST_P(ValuePropertyTest, ReflectionReadsAnOwnedSingleValueOfThePropertysType)
{
    ModelElement const element = create();
    row().set(element, row().sample());
    // A value property holds no proxy to resolve, so the tag must not alter the result.
    for (Tag const* tag : {&Tag::PUBLIC_ACCESS, &Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE}) {
        Value const read = element->getPropertyValue(property(), *tag);
        EXPECT_EQ(read, row().sample());
        EXPECT_EQ(read.type, property()->getType());
        EXPECT_EQ(read.flags, ValueFlags::Single);
        EXPECT_TRUE(read.property.isNull());
        EXPECT_EQ(read.isManaged, 1);
        // The Value carries its own copy rather than a pointer into the element.
        EXPECT_TRUE(read.ownsData());
        EXPECT_EQ(read.extractor, nullptr);
    }
    EXPECT_TRUE(element->hasPropertyValue(property(), Tag::PUBLIC_ACCESS));
}

TEST_P(ValuePropertyTest, ReflectionWritesThroughTheSetter)
{
    ModelElement const element = create();
    element->setPropertyValue(property(), row().sample(), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(row().get(element), row().sample());
    ASSERT_NE(lastChangeOf(element), nullptr);
    EXPECT_TRUE(lastChangeOf(element)->storage->bits.test(row().index));
}

TEST_P(ValuePropertyTest, ReflectionRefusesAValueOfAnotherType)
{
    ModelElement const element = create();
    // Stored first so that a refused write that still reset the value would be noticed.
    row().set(element, row().sample());
    expectMessage("CannotCastIncompatibleTypes",
                  [&] { element->setPropertyValue(property(), row().wrongType(), Tag::PUBLIC_ACCESS); });
    EXPECT_EQ(row().get(element), row().sample());
}

TEST_P(ValuePropertyTest, AValueWithoutPayloadWritesZero)
{
    ModelElement const element = create();
    // The element holds the sample before the write, so the zero can only come from the missing
    // payload; the row keeps zero() apart from initial().
    row().set(element, row().sample());
    element->setPropertyValue(property(), valueWithoutPayload(property()->getType()), Tag::PUBLIC_ACCESS);
    EXPECT_EQ(row().get(element), row().zero());
}

TEST_P(ValuePropertyTest, GetPropertyByIndexGivesTheProperty)
{
    EXPECT_EQ(create()->getPropertyByIndex(row().index), property());
}

// ---------------------------------------------------------------- builders

TEST_P(ValuePropertyTest, SetOrAddRecordsTheValueAndItsBit)
{
    std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
    builder->setOrAdd(property(), row().sample());
    EXPECT_EQ(builder->bits.count(), 1u);
    EXPECT_TRUE(builder->bits.test(row().index));
    EXPECT_EQ(row().builderGet(*builder), row().sample());
    EXPECT_EQ(row().get(builder->create(newId())), row().sample());
}

TEST_P(ValuePropertyTest, SetOrAddRefusesAValueOfAnotherTypeAndSetsNoBit)
{
    std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
    expectMessage("CannotCastIncompatibleTypes", [&] { builder->setOrAdd(property(), row().wrongType()); });
    // The type has to be checked before the bit is set, or `create` would take a value that was
    // never stored.
    EXPECT_TRUE(builder->bits.none());
    EXPECT_EQ(row().builderGet(*builder), row().initial());
}

TEST_P(ValuePropertyTest, AValueStoredWithoutItsBitIsIgnored)
{
    std::unique_ptr<Builder> const builder = row().element.makeBuilder(model);
    // Stores the value without marking it, unlike setOrAdd. Builder and element both go by the bit
    // and so fall back to the initial value.
    row().doSet(*builder, row().sample());
    EXPECT_EQ(row().builderGet(*builder), row().initial());
    EXPECT_EQ(row().get(builder->create(newId())), row().initial());
}

// ---------------------------------------------------------------- transactions

TEST_P(ValuePropertyTest, ChangedAndSetBackInOneTransactionIsNoChange)
{
    ModelElement const element = create();
    {
        // One transaction around both writes, since each alone would commit and be reported; the
        // element is made outside so that its creation is not part of it.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        row().set(element, row().sample());
        row().set(element, row().initial());
        transaction.commit();
    }
    EXPECT_EQ(lastChangeOf(element), nullptr);
}

TEST_P(ValuePropertyTest, AnAbandonedTransactionRestoresTheValue)
{
    ModelElement const element = create();
    {
        // No commit(), so the end of the block undoes the write.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        row().set(element, row().sample());
    }
    EXPECT_EQ(row().get(element), row().initial());
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so a label like
// "A.b" becomes "A_b".
std::string caseName(::testing::TestParamInfo<PropertyCase> const& info)
{
    std::string name = info.param.label;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryValueProperty, ValuePropertyTest, ::testing::ValuesIn(valuePropertyCases()), caseName);

} // namespace
} // namespace vel::test
