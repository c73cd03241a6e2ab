// Values into and out of primitive collections: the cell, shape and type of
// what is handed out, the checks on what is taken in, and the type reported.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kor::test {
namespace {

// Follows Values across the border of primitive collections in both directions. On the way out, an
// element becomes an owned Value whose cell size depends on the element type; on the way in, type
// and shape are checked before the collection is touched, and the cell is then read at the size it
// was built with. The remaining tests pin down where the reported type comes from: the property,
// the collection or the registry.
class PrimitiveValueTest : public PrimitiveTest {
protected:
    // Holds the parts that are the same for integers and enumerations; the cell itself, with its
    // cloner and contents, is checked by the caller.
    static void expectHandedOut(Value const& value, zero::meta::Type const& type)
    {
        EXPECT_EQ(value.type, type);
        EXPECT_EQ(value.flags, ValueFlags::Single);
        EXPECT_EQ(value.isManaged, 1);
        EXPECT_TRUE(value.property.isNull());
        EXPECT_TRUE(value.secondaryType.isNull());
        // The Value owns its cell, so it does not depend on the collection for its data.
        EXPECT_TRUE(value.ownsData());
        EXPECT_EQ(value.extractor, nullptr);
    }
};

TEST_F(PrimitiveValueTest, IntegersLeaveInAFourByteCellTypedByPropertyOrCollection)
{
    owner.numbers().push_back(-12);
    Value const at = dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*owner.numbers().getGenericInterface())
                         .genericAt(0);
    std::vector<Value> const all = owner.numbers().getAllValues();
    ASSERT_EQ(all.size(), 1u);
    // The element read by position and the one from the whole list must look alike, so both go
    // through the same checks.
    for (Value const* value : {&at, &all[0]}) {
        expectHandedOut(*value, integerType());
        // The cloner is instantiated for the stored cell type, so comparing it shows that the cell
        // is an int before the data is read as one.
        EXPECT_EQ(value->cloner, &Value::genericCloner<int>);
        EXPECT_EQ(*static_cast<int const*>(value->data), -12);
    }
}

TEST_F(PrimitiveValueTest, EnumerationsLeaveSignExtendedInAnEightByteCell)
{
    owner.shades().push_back(Shade::Umber);
    Value const at =
        dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*owner.shades().getGenericInterface()).genericAt(0);
    std::vector<Value> const all = owner.shades().getAllValues();
    ASSERT_EQ(all.size(), 1u);
    for (Value const* value : {&at, &all[0]}) {
        expectHandedOut(*value, shadeType);
        EXPECT_EQ(value->cloner, &Value::genericCloner<unsigned long>);
        // Converted to 64 bits with its sign, -4 becomes 2^64 - 4. Widening the 32-bit pattern
        // without the sign would give 4294967292 instead.
        EXPECT_EQ(*static_cast<unsigned long const*>(value->data), static_cast<unsigned long>(-4L));
        EXPECT_EQ(value->getValue<Shade>(), Shade::Umber);
    }
}

TEST_F(PrimitiveValueTest, GenericAtIsTypedByThePropertyAndGetAllValuesByTheCollectionType)
{
    // An enumeration sequence over an Integer-typed property: the element at
    // a position cannot be handed out as that type, the whole list can.
    zero::meta::Property const property = makeProperty(integerType(), 1);
    // The sequence has no owner, only a property whose type disagrees with the element type. That
    // sets the two sources of a Value's type against each other.
    ShadeSequence shades(zero::ModelElement::CollectionPrivateTag(), nullptr, property.getImpl());
    shades.push_back(Shade::Teal);
    auto& adaptor = dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*shades.getGenericInterface());
    // The message names the property's type, the one that could not be produced.
    EXPECT_EQ(raisedIncompatible([&] { (void)adaptor.genericAt(0); }), incompatibleText("Integer"));
    ASSERT_EQ(shades.getAllValues().size(), 1u);
    EXPECT_EQ(shades.getAllValues()[0].type, shadeType);
}

TEST_F(PrimitiveValueTest, AValueOfAnotherTypeIsRefusedBeforeAnythingOpens)
{
    Value const real(zero::meta::StandardTypes::real(), 1.0, ValueFlags::Single);
    Value const shade = shadeValue(Shade::Teal);
    Value const number = integerValue(2);
    // Right type, wrong shape: the cell is still an integer, but the flags claim a sequence, and
    // that alone gets the Value refused.
    Value sequenceShaped = integerValue(2);
    sequenceShaped.flags = ValueFlags::Sequence;
    auto& numbers = owner.numbers();
    auto& shades = owner.shades();
    auto& set = owner.shadeSet();
    auto& numberAdaptor = dynamic_cast<zero::GenericPrimitiveSequenceInterface&>(*numbers.getGenericInterface());
    // The numbers need an element so that the replacement at index 0 fails because of the type and
    // not because of the range.
    numbers.push_back(2);
    shades.push_back(Shade::Teal);

    struct Case {
        char const* name;
        std::function<void()> call;
        std::string typeName;
    };
    // The expected name is the type of the Value passed in, not that of the collection. Lookups
    // and removals check the type as well, so asking for a Real among Integers raises and does not
    // answer "not found".
    std::vector<Case> const cases = {
        {"Real into Integers", [&] { numbers.genericAdd(real); }, "Real"},
        {"list-shaped Integer", [&] { numbers.genericAdd(sequenceShaped); }, "Integer"},
        {"Integer into Shades", [&] { shades.genericAdd(number); }, "Integer"},
        {"Integer removed from Shades", [&] { shades.genericRemove(number); }, "Integer"},
        {"Integer into a Shade set", [&] { set.genericAdd(number); }, "Integer"},
        {"Real inserted", [&] { numberAdaptor.genericInsert(real, 0); }, "Real"},
        {"Real replacing", [&] { numberAdaptor.genericReplace(real, 0); }, "Real"},
        {"Real looked up", [&] { (void)numberAdaptor.genericIndexOf(real); }, "Real"},
    };
    for (Case const& each : cases) {
        CollectionRecorder recorder;
        EXPECT_EQ(raisedIncompatible(each.call), incompatibleText(each.typeName)) << each.name;
        // Only opened Operations are counted here, which is narrower than demanding that no event
        // at all was recorded.
        EXPECT_EQ(recorder.count(CollectionEvent::OperationOpened), 0u) << each.name;
    }
    EXPECT_EQ(contentsOf(numbers), std::vector<int>{2});
    EXPECT_EQ(contentsOf(shades), std::vector<Shade>{Shade::Teal});
    EXPECT_TRUE(set.empty());
    // An enumeration Value is also an Integer's value.
    numbers.genericAdd(shade);
    // The conversion works in one direction only: Teal arrives as a second 2, whereas an Integer
    // offered to the shades was refused above.
    EXPECT_EQ(contentsOf(numbers), (std::vector<int>{2, 2}));
}

TEST_F(PrimitiveValueTest, AValueWithoutCellAddsZero)
{
    // The type is right but there is no data to read. The Value is accepted and counts as zero; it
    // is not refused as empty.
    owner.numbers().genericAdd(vel::test::valueWithoutPayload(integerType()));
    owner.shadeSet().genericAdd(vel::test::valueWithoutPayload(shadeType));
    EXPECT_EQ(contentsOf(owner.numbers()), std::vector<int>{0});
    EXPECT_EQ(contentsOf(owner.shadeSet()), std::vector<Shade>{Shade(0)});
}

TEST_F(PrimitiveValueTest, AnEnumerationSequenceBuiltWithAnIntCellIsReadByItsSize)
{
    // An enumeration-typed Value holding a 4-byte int cell.
    Value const narrow(shadeType, static_cast<int>(Shade::Umber), ValueFlags::Single);
    // The collections hand out enumerations in eight-byte cells, but this one has four. Reading it
    // at the usual width would run past the cell, so the size has to come from the Value.
    owner.shades().genericAdd(narrow);
    owner.numbers().genericAdd(narrow);
    EXPECT_EQ(contentsOf(owner.shades()), std::vector<Shade>{Shade::Umber});
    // The same narrow cell also reaches an Integer sequence with its sign intact.
    EXPECT_EQ(contentsOf(owner.numbers()), std::vector<int>{-4});
}

TEST_F(PrimitiveValueTest, AnUnregisteredEnumerationHasNoTypeAndHandsOutNothing)
{
    // No type is registered for this enumeration, and without a property there is no other place
    // to take one from.
    zero::PrimitiveSet<Unlisted> set(zero::ModelElement::CollectionPrivateTag(), nullptr, nullptr);
    zero::PrimitiveSequence<Unlisted> sequence(zero::ModelElement::CollectionPrivateTag(), nullptr, nullptr);
    set.insert(Unlisted::Only);
    sequence.push_back(Unlisted::Only);
    EXPECT_TRUE(set.getCollectionType().isNull());
    EXPECT_TRUE(sequence.getCollectionType().isNull());
    // Both collections do hold an element. The list is empty because a Value cannot be made
    // without a type, so its length must not be taken for the size of the collection.
    EXPECT_TRUE(set.getAllValues().empty());
    EXPECT_TRUE(sequence.getAllValues().empty());
}

TEST_F(PrimitiveValueTest, TheEnumerationTypeIsAskedOfTheRegistryOnEveryCall)
{
    // A second enumeration object with the same name, registered under the C++ name that Shade
    // uses.
    zero::meta::Enum const fresh(new zero::meta::EnumImpl(metaModel.getImpl(), vel::test::newId(), u"Shade"));
    zero::meta::MetaRegistry::getInstance().registerTypeNames(fresh, "kortest::Shade", "kortest.Shade",
                                                              "kortest.Shade");
    // The set answers with the new object and not with shadeType, so the result must not be cached
    // across registrations. The Integer type is unaffected.
    EXPECT_EQ(owner.shadeSet().getCollectionType(), fresh);
    EXPECT_EQ(owner.numbers().getCollectionType(), integerType());
}

} // namespace
} // namespace kor::test
