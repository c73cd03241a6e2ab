// The framework side of Value: its head from a property, copying, moving,
// equality, hashing and splitting.

#include "support/TestElements.hpp"

#include "model/Enumerations.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kor::test {
namespace {

using zero::Value;
using zero::ValueFlags;
using zero::ValueMeta;
using zero::meta::StandardTypes;

Value text(std::u16string content)
{
    return Value(StandardTypes::string(), std::move(content), ValueFlags::Single);
}

// The reference points into the Value's cell, so it is valid while that Value lives and keeps its
// cell. The cast checks nothing: the Value has to hold a std::u16string.
std::u16string const& textOf(Value const& value)
{
    return *static_cast<std::u16string const*>(value.data);
}

TEST(PlatformValueTest, TheHeadOfAPropertyIsItsTypeAndShape)
{
    struct Case {
        zero::meta::Property const& property;
        zero::meta::Type const& type;
        ValueFlags flags;
    };
    // For collections the type is that of the elements, and the shape is carried by the flags:
    // inhabitants is Actor with Sequence, not a list type of its own.
    Case const cases[] = {
        {vel().m_Actor_birthTime, StandardTypes::real(), ValueFlags::Single},
        {vel().m_Actor_inhabitants, vel().m_ActorClass, ValueFlags::Sequence},
        {vel().m_Actor_attributes, vel().m_VariableClass, ValueFlags::Map},
    };
    for (Case const& c : cases) {
        // Narrows the UTF-16 name unit by unit, which is enough for the ASCII names used here.
        SCOPED_TRACE(std::string(c.property->getName().begin(), c.property->getName().end()));
        ValueMeta const head(c.property);
        EXPECT_EQ(head.type, c.type);
        EXPECT_EQ(head.property, c.property);
        EXPECT_EQ(head.flags, c.flags);
        EXPECT_TRUE(head.secondaryType.isNull());
        EXPECT_EQ(head.isManaged, 1);
    }
    // An empty property has neither type nor shape to offer, so construction throws instead of
    // giving an empty head.
    EXPECT_THROW(ValueMeta{zero::meta::Property()}, std::invalid_argument);
}

TEST(PlatformValueTest, ACopyOwnsAClonedCell)
{
    Value const original = text(u"abc");
    Value copy = original;
    // Different addresses with equal content: were the cell shared, both destructors would free
    // it.
    EXPECT_NE(copy.data, original.data);
    EXPECT_EQ(textOf(copy), u"abc");
    EXPECT_EQ(copy, original);

    // Assignment is tested apart from construction because the target already has a cell of its
    // own to replace.
    Value assigned = text(u"old");
    assigned = original;
    EXPECT_NE(assigned.data, original.data);
    EXPECT_EQ(textOf(assigned), u"abc");
}

// A Value over a live collection has no functions: copies point at the same
// object and none of them frees it.
TEST(PlatformValueTest, ACopyOfANonOwningValueSharesItsCell)
{
    // Lives on the stack, so a Value that tried to free it would do so with memory it never
    // allocated.
    std::vector<int> live{1, 2};
    Value const view(ValueMeta(vel().m_Variable_dimensions), &live);
    Value const copy = view;
    EXPECT_EQ(copy.data, &live);
    EXPECT_FALSE(copy.ownsData());
    EXPECT_EQ(copy, view) << "compared by address";
}

TEST(PlatformValueTest, MovingHandsOverTheCell)
{
    Value source = text(u"abc");
    // Noted beforehand, because the move clears the pointer in source.
    void* const cell = source.data;

    Value moved = std::move(source);
    EXPECT_EQ(moved.data, cell);
    // Reading the moved-from Value is deliberate. It must have lost both the cell and the
    // ownership, or its destructor would free what moved now holds.
    EXPECT_FALSE(source.hasData());
    EXPECT_FALSE(source.ownsData());

    Value target = text(u"old");
    // Moves into a Value that already owns a cell, unlike the construction above.
    target = std::move(moved);
    EXPECT_EQ(target.data, cell);
    EXPECT_FALSE(moved.hasData());

    Value& itself = target; // through a reference, as self-assignment happens in real code
    target = std::move(itself);
    // An assignment that released the target's cell before taking the source's would lose the
    // content here, as both are the same object.
    EXPECT_EQ(target.data, cell) << "self-move keeps the Value";
    target = itself;
    EXPECT_EQ(textOf(target), u"abc") << "self-copy keeps the Value";
}

TEST(PlatformValueTest, DestroyingTheValueReleasesItsCell)
{
    zero::Model model = zero::Model::create();
    TestActor const actor = makeElement(model);
    // The reference count makes the deleter's work visible: each cell holding a handle adds one.
    int const before = actor->refCount.load();
    {
        Value const value(vel().m_ActorClass, actor, ValueFlags::Single);
        Value const copy = value;
        // One reference for the cell of value and one for the cloned cell of copy.
        EXPECT_EQ(actor->refCount.load(), before + 2);
    }
    EXPECT_EQ(actor->refCount.load(), before);
}

TEST(PlatformValueTest, EqualityNeedsTheSameTypeShapeAndPayload)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto const real = [](double v) { return Value(StandardTypes::real(), v, ValueFlags::Single); };
    // Makes a Value with a head but no cell and no functions.
    auto const bare = [](zero::meta::Type const& type, ValueFlags flags) {
        Value value;
        value.type = type;
        value.flags = flags;
        return value;
    };
    // Both are 0, so the row with two different cells shows that, without a comparator, the
    // addresses decide and the numbers are not looked at.
    int a = 0;
    int b = 0;
    ValueMeta const viewHead(vel().m_Variable_dimensions);
    zero::meta::Type const mode = vel().m_SimulationModeEnum;
    auto const accelerated = vel::SimulationMode::Accelerated;
    struct Case {
        char const* name;
        Value left;
        Value right;
        bool equal;
    };
    // Each row differs from equality in one respect. The row with 1 and 1UL agrees in type and
    // shape but not in the kind of cell; one kind's comparator must not read the other's cell, as
    // an int is narrower than an unsigned long on 64-bit Linux. The list and the set would clash
    // in the same way, and their shapes differ as well.
    Case const cases[] = {
        {"equal payloads", real(1.5), real(1.5), true},
        {"other payloads", real(1.5), real(2.5), false},
        {"NaN", real(nan), real(nan), false},
        {"0.0 and -0.0", real(0.0), real(-0.0), true},
        {"other type, same payload", real(1.5), Value(StandardTypes::integer(), 1.5, ValueFlags::Single), false},
        {"other shape", real(1.5), Value(StandardTypes::real(), 1.5, ValueFlags::Empty), false},
        {"both without payload", bare(StandardTypes::real(), ValueFlags::Empty),
         bare(StandardTypes::real(), ValueFlags::Empty), true},
        {"one without payload", bare(StandardTypes::real(), ValueFlags::Single), real(0.0), false},
        {"no comparator, same cell", Value(viewHead, &a), Value(viewHead, &a), true},
        {"no comparator, other cells", Value(viewHead, &a), Value(viewHead, &b), false},
        {"other kinds of cell", Value(StandardTypes::integer(), 1, ValueFlags::Single),
         Value(StandardTypes::integer(), 1UL, ValueFlags::Single), false},
        {"a list and a set of the same elements", Value(mode, std::vector{accelerated}, ValueFlags::Sequence),
         Value(mode, std::set{accelerated}, ValueFlags::Set), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Asked both ways round, because the operands may have different functions or none, and
        // the answer must not depend on whose are consulted.
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

TEST(PlatformValueTest, HashIsThePayloadHashOrZero)
{
    Value const real(StandardTypes::real(), 1.0, ValueFlags::Single);
    EXPECT_EQ(real.hash(), std::hash<double>{}(1.0));
    std::vector<int> live;
    EXPECT_EQ(Value(ValueMeta(vel().m_Variable_dimensions), &live).hash(), 0U) << "no hasher";
    Value empty;
    // Set by hand so that the payload is the only thing missing; otherwise this would repeat the
    // case without a hasher.
    empty.hasher = &Value::genericHasher<double>;
    EXPECT_EQ(empty.hash(), 0U) << "no payload";
}

TEST(PlatformValueTest, ASingleValueSplitsIntoACopyOfItself)
{
    // Has no extractor, the case in which split() answers with the Value itself as its one part.
    Value const single = text(u"abc");
    std::vector<Value> const parts = single.split();
    // Stops the test here if the vector is empty, before parts[0] would read past its end.
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_EQ(parts[0], single);
    // The part has a cloned cell, so it does not depend on how long the original lives.
    EXPECT_NE(parts[0].data, single.data);
}

} // namespace
} // namespace kor::test
