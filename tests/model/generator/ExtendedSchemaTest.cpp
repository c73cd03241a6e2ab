// A class that exists only in a test's schema, generated at configure time:
// its metamodel, accessors, reflection, builder and undo all work without a
// line of its code written by hand.

#include "generated/Gauge.hpp"
#include "generated/MetaPackageExtended.hpp"

#include "model/SimulationSettings.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Property.hpp"

namespace vel::test {
namespace {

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
    EXPECT_EQ(gauge->getPropertyByIndex(4), meta.m_Gauge_level);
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
    EXPECT_EQ(gauge->getPropertyValue(meta.m_Gauge_label, Tag::PUBLIC_ACCESS).getValue<std::u16string>(), u"oil");
    EXPECT_EQ(gauge->getPropertyValue(meta.m_Gauge_level, Tag::PUBLIC_ACCESS).getValue<extended::Level>(),
              extended::Level::High);
    EXPECT_EQ(gauge->getSettings(), settings);

    extended::Gauge::Builder builder(model);
    builder.setOrAdd(meta.m_Gauge_reading, realValue(7.0));
    builder.setSettings(settings);
    extended::Gauge const built = qd::zero::handleCast<extended::Gauge>(builder.create(newId()));
    EXPECT_EQ(built->getReading(), 7.0);
    EXPECT_EQ(built->getLevel(), extended::Level::Low);
    EXPECT_EQ(built->getSettings(), settings);
}

TEST_F(ExtendedSchemaTest, AnAbandonedTransactionRestoresEveryProperty)
{
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        gauge->setLabel(u"oil");
        gauge->setLevel(extended::Level::High);
        gauge->setSettings(settings);
    }
    EXPECT_EQ(gauge->getLabel(), u"");
    EXPECT_EQ(gauge->getLevel(), extended::Level::Low);
    EXPECT_FALSE(gauge->hasSettings());
}

} // namespace
} // namespace vel::test
