// Values built from a payload: the enumeration cell, value-property Values,
// and reading primitive payloads back.

#include "support/Incompatible.hpp"
#include "support/TestElements.hpp"

#include "model/Enumerations.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "values/value/PropertyValue.hpp"
#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kor::test {
namespace {

using zero::Value;
using zero::ValueFlags;
using zero::meta::StandardTypes;

// Reads the payload as an `unsigned long` with no check of its own, so the caller must pass a
// Value whose `data` is set and points at a cell of that width. A Value built from an int holds a
// narrower cell and must not come here.
unsigned long cellOf(Value const& value)
{
    return *static_cast<unsigned long const*>(value.data);
}

TEST(ValueConstructionTest, AnEnumerationValueOwnsAWidenedEightByteCell)
{
    zero::meta::Type const mode = vel().m_SimulationModeEnum;
    struct Case {
        char const* name;
        Value value;
        unsigned long cell;
    };
    Case const cases[] = {
        {"from the cell value", Value(mode, 2UL, ValueFlags::Single), 2},
        {"from the enumeration", Value(mode, vel::SimulationMode::Accelerated, ValueFlags::Single), 2},
        {"a negative literal value", Value(mode, static_cast<vel::SimulationMode>(-2), ValueFlags::Single),
         static_cast<unsigned long>(-2L)},
    };
    for (Case const& c : cases) {
        // The cases share the expectations below, so a failure is told apart only by this name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type, mode);
        EXPECT_EQ(c.value.flags, ValueFlags::Single);
        EXPECT_EQ(c.value.isManaged, 1);
        // The -2 case pins sign extension: the cell must read 0xFFFFFFFFFFFFFFFE. Widening without
        // the sign would leave 0x00000000FFFFFFFE and fail here.
        EXPECT_EQ(cellOf(c.value), c.cell);
        // The helpers must fit the stored `unsigned long`, not the enumeration type the Value was
        // built from.
        EXPECT_EQ(c.value.deleter, &Value::genericDeleter<unsigned long>);
        EXPECT_EQ(c.value.comparator, &Value::genericComparator<unsigned long>);
        EXPECT_EQ(c.value.extractor, nullptr);
        // Returning is the whole check; an exception escaping from here fails the test.
        c.value.checkCompatible<vel::SimulationMode>();
    }
}

TEST(ValueConstructionTest, APropertyValueIsTypedByThePropertyAndChecked)
{
    Value const real = zero::makePropertyValue(vel().m_Actor_birthTime, 1.5);
    EXPECT_EQ(real.type, StandardTypes::real());
    EXPECT_EQ(real.flags, ValueFlags::Single);
    // The property lends its type only; the Value built does not refer back to it.
    EXPECT_TRUE(real.property.isNull());
    EXPECT_EQ(real.getValue<double>(), 1.5);

    Value const mode = zero::makePropertyValue(vel().m_BehaviorType_simulationMode, vel::SimulationMode::Accelerated);
    EXPECT_EQ(mode.type, vel().m_SimulationModeEnum);
    EXPECT_EQ(cellOf(mode), 2U);

    // A call that returns yields an empty optional, which also differs from the expected text. The
    // name expected is that of the property's type, not of the string passed in.
    EXPECT_EQ(raisedIncompatible([] { zero::makePropertyValue(vel().m_Actor_birthTime, std::u16string(u"x")); }),
              incompatibleText("Real"));
}

TEST(ValueConstructionTest, GetValueCopiesThePayloadOrGivesTheDefault)
{
    zero::meta::Type const mode = vel().m_SimulationModeEnum;
    // Gives a Value with a type and flags but no payload, the state in which `getValue` falls back
    // to a default.
    auto const bare = [](zero::meta::Type const& type) {
        Value value;
        value.type = type;
        value.flags = ValueFlags::Single;
        return value;
    };

    EXPECT_EQ(Value(StandardTypes::string(), std::u16string(u"abc"), ValueFlags::Single).getValue<std::u16string>(),
              u"abc");
    EXPECT_EQ(bare(StandardTypes::string()).getValue<std::u16string>(), u"");
    EXPECT_EQ(Value(StandardTypes::integer(), -42, ValueFlags::Single).getValue<int>(), -42);
    EXPECT_EQ(bare(StandardTypes::integer()).getValue<int>(), 0);
    EXPECT_EQ(Value(mode, static_cast<vel::SimulationMode>(-1), ValueFlags::Single).getValue<int>(), -1)
        << "an enumeration read as int is the low 32 bits of its cell";
    EXPECT_EQ(Value(mode, 2UL, ValueFlags::Single).getValue<vel::SimulationMode>(), vel::SimulationMode::Accelerated);
    EXPECT_EQ(bare(mode).getValue<vel::SimulationMode>(), vel::SimulationMode{});
    // The type is checked even without a payload: a mismatched read raises instead of giving an
    // empty string.
    EXPECT_EQ(raisedIncompatible([&] { bare(mode).getValue<std::u16string>(); }),
              incompatibleText("vel.SimulationMode"));
}

TEST(ValueConstructionTest, AnEnumerationValueIsReadByTheSizeOfItsCell)
{
    // Built with an int, an enumeration-typed Value holds a 4-byte cell: it is
    // read as 4 bytes, never as the 8 of the usual enumeration cell.
    zero::meta::Type const mode = vel().m_SimulationModeEnum;
    Value const narrow(mode, -2, ValueFlags::Single);
    // The cloner shows which type was stored. The test stops here if it is not int, since the
    // reads below rely on it.
    ASSERT_EQ(narrow.cloner, &Value::genericCloner<int>);
    EXPECT_EQ(narrow.getValue<int>(), -2);
    narrow.checkCompatible<vel::SimulationMode>();
    // The width of the cell has to survive copying as well.
    Value const copy = narrow;
    EXPECT_EQ(copy.getValue<int>(), -2);

    // A Value that only points at a cell: the type tells its size.
    unsigned long wide = static_cast<unsigned long>(-3L);
    // The cell is a local variable, so it must outlive the Value pointing at it.
    Value pointing(zero::ValueMeta(), &wide);
    pointing.type = mode;
    pointing.flags = ValueFlags::Single;
    EXPECT_EQ(pointing.getValue<int>(), -3);
    int integer = 5;
    // Here the cell is only as wide as an int, so an eight-byte read would run past `integer`.
    Value pointingAtInt(zero::ValueMeta(), &integer);
    pointingAtInt.type = StandardTypes::integer();
    pointingAtInt.flags = ValueFlags::Single;
    EXPECT_EQ(pointingAtInt.getValue<int>(), 5);
}

} // namespace
} // namespace kor::test
