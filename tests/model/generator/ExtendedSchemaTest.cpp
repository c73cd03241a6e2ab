// Classes that exist only in a test's schema, generated at configure time,
// with a property of every kind: their metamodel, accessors, reflection,
// builders, containment and undo all work without a line of their code
// written by hand.

#include "generated/Dial.hpp"
#include "generated/Gauge.hpp"
#include "generated/MetaPackageExtended.hpp"

#include "model/SimulationSettings.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Property.hpp"

namespace vel::test {
namespace {

// Checks generated Gauge and Dial classes against one shared package singleton, whose handles name
// the properties to read. The fixture makes a fresh gauge and settings in the model for each test.
// The tests then go from the metamodel's shape, through typed and reflective access, to rollback
// and to dials held by tag.
MetaPackageExtended& extendedPackage()
{
    return *MetaPackageExtended::getInstance();
}

class ExtendedSchemaTest : public ModelTest {
protected:
    ExtendedSchemaTest() { extendedPackage(); }

    extended::Gauge gauge = extended::Gauge::create(model, newId());
    SimulationSettings settings = SimulationSettings::create(model, newId());
};

TEST_F(ExtendedSchemaTest, TheMetamodelHoldsTheClassItsPropertiesAndItsEnumeration)
{
    MetaPackageExtended const& meta = extendedPackage();
    EXPECT_EQ(extended::Gauge::metaClass()->getQualifiedName(), u"extended.Gauge");
    EXPECT_EQ(meta.m_Gauge_settings->getType(), SimulationSettings::metaClass());
    EXPECT_EQ(meta.m_Gauge_level->getType(), meta.m_LevelEnum);
    // The position is part of the expectation: moving level within the schema's Gauge breaks this
    // line even if its handle stays right.
    EXPECT_EQ(gauge->getPropertyByIndex(4), meta.m_Gauge_level);
    EXPECT_EQ(meta.m_Gauge_dials->getQualifiedBy(), meta.m_Dial_tag);
    EXPECT_EQ(meta.m_Level_High->getValue(), 2);
}

TEST_F(ExtendedSchemaTest, SettersReflectionAndBuilderReachEveryProperty)
{
    gauge->setLabel(u"oil");
    gauge->setReading(2.5);
    gauge->setActive(true);
    gauge->setLevel(extended::Level::High);
    gauge->setSettings(settings);
    MetaPackageExtended const& meta = extendedPackage();
    // The value went in through the typed setter and comes out by property handle, so both routes
    // must reach the same storage.
    EXPECT_EQ(gauge->getPropertyValue(meta.m_Gauge_label, Tag::PUBLIC_ACCESS).getValue<std::u16string>(), u"oil");
    EXPECT_EQ(gauge->getPropertyValue(meta.m_Gauge_level, Tag::PUBLIC_ACCESS).getValue<extended::Level>(),
              extended::Level::High);
    EXPECT_EQ(gauge->getSettings(), settings);

    extended::Gauge::Builder builder(model);
    // One property goes in by handle and the other through the typed setter, to show that a
    // builder accepts both side by side.
    builder.setOrAdd(meta.m_Gauge_reading, realValue(7.0));
    builder.setSettings(settings);
    extended::Gauge const built = qd::zero::handleCast<extended::Gauge>(builder.create(newId()));
    EXPECT_EQ(built->getReading(), 7.0);
    // Level was not given to the builder, so this is its default.
    EXPECT_EQ(built->getLevel(), extended::Level::Low);
    EXPECT_EQ(built->getSettings(), settings);
}

TEST_F(ExtendedSchemaTest, AnAbandonedTransactionRestoresEveryProperty)
{
    {
        // The inner block ends the transaction's life without a commit, which undoes the three
        // changes. The checks must stay outside it.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        gauge->setLabel(u"oil");
        gauge->setLevel(extended::Level::High);
        gauge->setSettings(settings);
    }
    EXPECT_EQ(gauge->getLabel(), u"");
    EXPECT_EQ(gauge->getLevel(), extended::Level::Low);
    EXPECT_FALSE(gauge->hasSettings());
}

TEST_F(ExtendedSchemaTest, TheCollectionKindsComeOutCompleteToo)
{
    extended::Gauge::Builder builder(model);
    builder.addReadings(4);
    builder.addHistory(settings);
    // The tag is set before the move, because the builder takes ownership and leaves dial null.
    auto dial = std::make_unique<extended::Dial::Builder>(model);
    dial->setTag(u"left");
    builder.addDials(std::move(dial));
    extended::Gauge const built = qd::zero::handleCast<extended::Gauge>(builder.create(newId()));
    EXPECT_EQ(built->getReadings().getValues(), std::vector<int>{4});
    EXPECT_EQ(built->getHistory().size(), 1u);
    extended::Dial const left = built->getDials()[u"left"];
    ASSERT_FALSE(left.isNull());

    extended::Dial::Builder second(model);
    second.setTag(u"right");
    extended::Dial const right = built->createIntoDials(extended::Dial::BuilderWrapper{second}, newId());
    // The tag left is already taken within this gauge, so the change must be refused.
    expectMessage("UniquenessConstraint", [&] { right->setTag(u"left"); });
    right->setTag(u"centre");
    // Finding the dial under its new tag shows that the map follows a key change made on the
    // member itself.
    EXPECT_EQ(built->getDials()[u"centre"], right);

    built->destroy();
    // Only the gauge was destroyed; its contained dials must go with it, and handles taken earlier
    // must then test false.
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
}

} // namespace
} // namespace vel::test
