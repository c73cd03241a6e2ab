// Splitting an enumeration list or set Value into single Values.

#include "support/Incompatible.hpp"
#include "support/TestElements.hpp"

#include "model/Enumerations.hpp"
#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kor::test {
namespace {

using vel::SimulationMode;
using zero::Value;
using zero::ValueFlags;

// A list or set Value as the serializers make them: unmanaged, with the extractor.
template <class C>
Value collection(zero::meta::Type const& type, C elements, ValueFlags shape)
{
    // C is deduced once for both the cell and the extractor, so the two cannot disagree about the
    // container type.
    Value value(type, std::move(elements), shape);
    value.extractor = &Value::typeMapperBasedExtractor<C>;
    // Lists and sets are readable as such only from an unmanaged Value.
    value.setUnmanaged();
    return value;
}

// Reads each cell as unsigned long, the type in which a single enumeration Value stores its
// number. The cast checks nothing; the hasher and cloner expectations in the test below confirm
// the cell type.
std::vector<unsigned long> cellsOf(std::vector<Value> const& singles)
{
    std::vector<unsigned long> cells;
    for (Value const& single : singles) {
        cells.push_back(*static_cast<unsigned long const*>(single.data));
    }
    return cells;
}

TEST(ExtractorTest, GivesOneSingleValuePerElementInContainerOrder)
{
    zero::meta::Type const mode = vel().m_SimulationModeEnum;
    auto const m = [](int v) { return static_cast<SimulationMode>(v); };
    struct Case {
        char const* name;
        Value value;
        std::vector<unsigned long> cells;
    };
    // The empty list has to spell out its element type, as there is no element to deduce it from.
    // For -1 the widening to unsigned long sets all bits, which equals ~0UL.
    Case const cases[] = {
        {"list keeps its order and repeats", collection(mode, std::vector{m(2), m(1), m(2)}, ValueFlags::Sequence),
         {2, 1, 2}},
        {"set in ascending order", collection(mode, std::set{m(2), m(1)}, ValueFlags::Set), {1, 2}},
        {"a negative value is sign-extended", collection(mode, std::vector{m(-1)}, ValueFlags::Sequence),
         {~0UL}},
        {"empty list", collection(mode, std::vector<SimulationMode>{}, ValueFlags::Sequence), {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Value> const singles = c.value.split();
        // For the empty list this is the only check that runs, as the loop below has nothing to
        // visit.
        EXPECT_EQ(cellsOf(singles), c.cells);
        for (Value const& single : singles) {
            EXPECT_EQ(single.type, mode);
            EXPECT_EQ(single.flags, ValueFlags::Single);
            // The parts are managed although the collection is not: the flag is not handed down.
            EXPECT_EQ(single.isManaged, 1);
            EXPECT_EQ(single.hasher, &Value::genericHasher<unsigned long>);
            EXPECT_EQ(single.cloner, &Value::genericCloner<unsigned long>);
            // Without an extractor, splitting a part again would just give a copy of it.
            EXPECT_EQ(single.extractor, nullptr);
        }
    }
}

TEST(ExtractorTest, AValueWithoutCellSplitsIntoNothing)
{
    Value value;
    value.type = vel().m_SimulationModeEnum;
    value.flags = ValueFlags::Sequence;
    // Called directly, since this Value has no extractor set. The shape says Sequence, but with no
    // cell there is nothing to read, and the result is an empty vector, not an exception.
    EXPECT_TRUE(Value::typeMapperBasedExtractor<std::vector<SimulationMode>>(value).empty());
}

// Each element is checked as it is split: a collection of another type fails
// at its first element, and an empty one has nothing to fail on.
TEST(ExtractorTest, ACollectionOfAnotherTypeRaisesAtItsFirstElement)
{
    zero::meta::Type const option = vel().m_CoSimulationOptionEnum;
    // The declared type and the elements disagree: SimulationMode cells under CoSimulationOption.
    // Building such a Value raises nothing, so the mismatch shows only in split().
    Value const wrong = collection(option, std::vector{SimulationMode::Interpreted}, ValueFlags::Sequence);
    Value const wrongButEmpty = collection(option, std::set<SimulationMode>{}, ValueFlags::Set);

    EXPECT_EQ(raisedIncompatible([&] { wrong.split(); }), incompatibleText("vel.CoSimulationOption"));
    EXPECT_TRUE(wrongButEmpty.split().empty());
}

} // namespace
} // namespace kor::test
