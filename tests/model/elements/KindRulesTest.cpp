// The equality rules that tell a change from none, and the 32-bit rules of
// enumeration values, shown on one property of each kind.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <cmath>
#include <limits>

namespace vel::test {
namespace {

// A NaN equals nothing, itself included, so the tests below look for it with std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class RealRulesTest : public ModelTest {
protected:
    SimulationSettings settings = SimulationSettings::create(model, newId());
    SimulationSettings::Impl& impl() { return *settings.getImpl(); }
};

TEST_F(RealRulesTest, ANaNNotifiesEveryTimeAlsoOverANaN)
{
    int const before = transactionsOpened();
    impl().setStopTime(nan);
    impl().setStopTime(nan);
    EXPECT_EQ(transactionsOpened(), before + 2);
    ASSERT_NE(lastChangeOf(settings), nullptr);
    EXPECT_TRUE(std::isnan(impl().getStopTime()));
}

TEST_F(RealRulesTest, ANaNLeftInPlaceStaysAChange)
{
    // Makes NaN the old value before the transaction opens, so the later writes end on the value
    // they started from.
    impl().setStopTime(nan);
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        impl().setStopTime(1.0);
        impl().setStopTime(nan);
        transaction.commit();
    }
    auto const* change = lastChangeOf(settings);
    ASSERT_NE(change, nullptr);
    // Bit 2 is the index of stopTime. It stays set because comparing the NaN at the end with the
    // old NaN gives unequal.
    EXPECT_TRUE(change->storage->bits.test(2));
}

TEST_F(RealRulesTest, SignedZerosAreTheSameValue)
{
    int const before = transactionsOpened();
    // -0.0 compares equal to the stored 0.0, so the setter returns without a transaction and the
    // positive zero stays.
    impl().setStopTime(-0.0);
    EXPECT_EQ(transactionsOpened(), before);
    EXPECT_FALSE(std::signbit(impl().getStopTime()));

    // Passing through 1.0 makes -0.0 a real change that is stored; the 0.0 after it then counts as
    // equal and leaves the sign bit set.
    impl().setStopTime(1.0);
    impl().setStopTime(-0.0);
    impl().setStopTime(0.0);
    EXPECT_TRUE(std::signbit(impl().getStopTime()));
}

class TextAndEnumerationRulesTest : public ModelTest {
protected:
    BehaviorType behaviorType = BehaviorType::create(model, newId());
    BehaviorType::Impl& impl() { return *behaviorType.getImpl(); }
};

TEST_F(TextAndEnumerationRulesTest, TextComparesCodeUnitsCaseSensitively)
{
    impl().setType(u"Controller");
    int const before = transactionsOpened();
    // Differs from the stored text in case alone, and the next text also adds a combining accent.
    // Each opens a transaction, so nothing is folded or normalized.
    impl().setType(u"controller");
    impl().setType(u"Controlle\u0301r");
    EXPECT_EQ(transactionsOpened(), before + 2);
    EXPECT_EQ(impl().getType(), u"Controlle\u0301r");
}

TEST_F(TextAndEnumerationRulesTest, AnyThirtyTwoBitValueIsStoredAsGiven)
{
    auto const noLiteral = static_cast<BehaviorModelType>(-7);
    impl().setModelType(noLiteral);
    EXPECT_EQ(impl().getModelType(), noLiteral);
    // Read back widened with its sign into the 8-byte cell.
    Value const read = impl().getPropertyValue(package().m_BehaviorType_modelType, Tag::PUBLIC_ACCESS);
    // -7 widened with its sign is 0xfffffffffffffff9; widened without it the cell would hold
    // 0x00000000fffffff9.
    EXPECT_EQ(*static_cast<unsigned long const*>(read.data), static_cast<unsigned long>(-7L));
}

TEST_F(TextAndEnumerationRulesTest, ReflectionTakesTheLowThirtyTwoBitsOfTheCell)
{
    Value written = enumValue(package().m_SimulationModeEnum, SimulationMode::Accelerated);
    *static_cast<unsigned long*>(written.data) |= 0xffff'ffff'0000'0000ul;
    // The upper half of the cell is now all ones, yet only the lower half may decide the literal.
    impl().setPropertyValue(package().m_BehaviorType_simulationMode, written, Tag::PUBLIC_ACCESS);
    EXPECT_EQ(impl().getSimulationMode(), SimulationMode::Accelerated);
}

TEST_F(TextAndEnumerationRulesTest, AnEnumerationValueOfAnotherEnumerationIsRefused)
{
    expectMessage("CannotCastIncompatibleTypes", [&] {
        impl().setPropertyValue(package().m_BehaviorType_simulationMode,
                                enumValue(package().m_CoSimulationOptionEnum, CoSimulationOption::InSession),
                                Tag::PUBLIC_ACCESS);
    });
    // The refusal must come before anything is stored, so the initial literal is still there.
    EXPECT_EQ(impl().getSimulationMode(), SimulationMode::Interpreted);
}

} // namespace
} // namespace vel::test
