/*
 * Checks the layer that carries values between host arrays and typed model values: marshalers, the
 * registrar that owns them, builders filled from structs or objects, uuid extraction, text turned
 * into enumeration members, and the framework classes as a script reaches them. A typical test
 * makes an input array, runs one conversion and inspects the resulting Value, the resulting array
 * or the key of the raised error. Several fixtures and the last test compare the number of live
 * host arrays before and after, so an array that nobody destroys fails the test. The builder tests
 * record through file-level pointers, which their fixture must set before a builder is made.
 */
#include "support/HostFixture.hpp"
#include "support/RegistryScratch.hpp"

#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "obel/testing/HostSession.hpp"
#include "matrix/HostError.hpp"
#include "om/ObjectArrays.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/Builder.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/FromAnyAsStringTypeConverter.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "qd/zero/wq/detail/BuilderFromStruct.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/testing/ArrayCount.hpp"
#include "yx/UniqueArray.hpp"

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qd::zero;
using obel::internal::makeInterned;

using Array = yx::UniqueArray;

// Runs the action and turns a raised FrameworkError into its key, so a test can compare one
// string. An action that raises nothing gives "", which fails a comparison with a real key.
// Exceptions of other types pass through. The arguments are written only when an error was caught;
// otherwise the vector keeps what it held.
std::string raisedKey(std::function<void()> const& action, std::vector<std::u16string>* arguments = nullptr)
{
    try {
        action();
    } catch (wq::FrameworkError const& e) {
        if (arguments != nullptr) {
            *arguments = e.arguments();
        }
        return e.key();
    }
    return "";
}

// The standard marshalers, by type: what each makes of host input and gives back.
class StandardMarshalers : public ::testing::Test {
protected:
    // By now the test body has ended and its local Array owners are gone, so a higher count means
    // that an array was left alive by a marshaler or by the test.
    void TearDown() override { EXPECT_EQ(yx::testing::liveArrayCount(), arrays); }
    // Taken while the fixture is constructed, before the body makes its first array. Each test
    // gets a new fixture, so one test's count does not carry over to the next.
    std::size_t const arrays = yx::testing::liveArrayCount();
};

// Sends each case from host to Value, back to a host array, and into a Value again. The two Values
// are compared rather than the two arrays, because the way back yields the marshaler's own class:
// the double 2.6 becomes the integer 3, returns as an int32 array and is read as 3 again.
TEST_F(StandardMarshalers, SingleValuesCrossBothWays)
{
    // A conversion that stopped at the first zero unit would give a text of length 1 here instead
    // of 3, so the length has to travel with the data.
    char16_t const withZero[] = {u'a', 0, u'b'};
    // The input is a function, not an array: each array is made when its case runs and goes
    // straight into an owner, so an early end of the test leaves no later inputs behind.
    struct Case {
        char const* name;
        meta::Type type;
        std::function<yxArray_tag*()> input;
        std::function<void(Value const&)> check;
        char const* hostClass;
    };
    // The hostClass is the class expected on the way back, not that of the input. A string object
    // returns as char, and the double 3 returns as logical. For integers, 2.6 tells rounding from
    // truncation, which would give 2.
    std::vector<Case> const cases = {
        {"text keeps a zero unit", meta::StandardTypes::string(), [&] { return yxCreateString_UTF16(withZero, 3); },
         [&](Value const& v) { EXPECT_EQ(*static_cast<std::u16string const*>(v.data), std::u16string(withZero, 3)); }, "char"},
        {"text from a string object", meta::StandardTypes::string(), [] { return yxCreateStringObject({u"s"}); },
         [](Value const& v) { EXPECT_EQ(*static_cast<std::u16string const*>(v.data), u"s"); }, "char"},
        {"real", meta::StandardTypes::real(), [] { return yxCreateNumericScalar(yx::Double, 2.5); },
         [](Value const& v) { EXPECT_EQ(*static_cast<double const*>(v.data), 2.5); }, "double"},
        {"boolean from a number", meta::StandardTypes::boolean(), [] { return yxCreateNumericScalar(yx::Double, 3); },
         [](Value const& v) { EXPECT_TRUE(*static_cast<bool const*>(v.data)); }, "logical"},
        {"integer rounds", meta::StandardTypes::integer(), [] { return yxCreateNumericScalar(yx::Double, 2.6); },
         [](Value const& v) { EXPECT_EQ(*static_cast<int const*>(v.data), 3); }, "int32"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer is borrowed. The registrar keeps owning the marshaler, so the test must not
        // delete it.
        wq::ValueMarshaler* marshaler = wq::MarshalerRegistrar::getTypeMarshaler(c.type);
        // An ASSERT, since the calls below dereference the pointer and the test cannot go on
        // without it.
        ASSERT_NE(marshaler, nullptr);
        EXPECT_STREQ(marshaler->getHostClassName(), c.hostClass);
        EXPECT_EQ(marshaler->getType().getImpl(), c.type.getImpl());
        Array input(c.input());
        Value const value = marshaler->fromYxArray(input.get());
        EXPECT_EQ(value.flags, ValueFlags::Single);
        EXPECT_EQ(value.type.getImpl(), c.type.getImpl());
        // The check casts data without a test of its own. The type compared just above is what
        // says which C++ type lies behind the pointer.
        c.check(value);
        Array back(marshaler->toYxArray(value));
        EXPECT_TRUE(yxIsClass(back.get(), c.hostClass));
        Value const again = marshaler->fromYxArray(back.get());
        EXPECT_TRUE(again == value) << "a round trip keeps the value";
    }
}

// Separates two outcomes: an array with no elements is a valid input that gives an Empty Value,
// while a wrong size, class, range or Value type raises an error.
TEST_F(StandardMarshalers, EmptyInputIsAnEmptyValueAndOtherInputIsRefused)
{
    wq::ValueMarshaler* real = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::real());
    Array empty(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    EXPECT_EQ(real->fromYxArray(empty.get()).flags, ValueFlags::Empty);

    // Two elements in the right class are still refused, because fromYxArray reads a single value.
    Array two(yxCreateNumericMatrix(1, 2, yx::Double, yx::Real));
    Array text(yxCreateString("1"));
    std::vector<std::u16string> arguments;
    EXPECT_EQ(raisedKey([&] { real->fromYxArray(two.get()); }), "CannotCastIncompatibleTypes");
    EXPECT_EQ(raisedKey([&] { real->fromYxArray(text.get()); }, &arguments), "CannotCastIncompatibleTypes");
    // The error names the host class that was wanted, not the char class that was given.
    EXPECT_EQ(arguments, std::vector<std::u16string>{u"double"});
    EXPECT_FALSE(real->isCorrectType(text.get()));

    wq::ValueMarshaler* integer = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::integer());
    // 1e12 is far beyond the int32 maximum of 2147483647, so no rounding can make it fit and the
    // marshaler must raise rather than wrap.
    Array huge(yxCreateNumericScalar(yx::Double, 1e12));
    EXPECT_EQ(raisedKey([&] { integer->fromYxArray(huge.get()); }), "CannotCastIncompatibleTypes");
    // The temporary Array is destroyed at the end of this statement, so realValue is used below
    // after the array it was read from has gone.
    Value const realValue = real->fromYxArray(Array(yxCreateNumericScalar(yx::Double, 1)).get());
    // The result is put into an Array so that, should the call succeed against expectation, the
    // new array is destroyed and does not also upset the live count.
    EXPECT_EQ(raisedKey([&] { Array(integer->toYxArray(realValue)); }), "CannotCastIncompatibleTypes")
        << "a Value of another type";
}

// A char array is one text, the empty one too; only an array that holds no
// text at all is the empty Value.
TEST_F(StandardMarshalers, AnEmptyCharArrayIsTheEmptyText)
{
    wq::ValueMarshaler* text = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::string());
    Array empty(yxCreateString(""));
    Value const value = text->fromYxArray(empty.get());
    EXPECT_EQ(value.flags, ValueFlags::Single);
    EXPECT_EQ(*static_cast<std::u16string const*>(value.data), u"");
    Array back(text->toYxArray(value));
    EXPECT_TRUE(text->fromYxArray(back.get()) == value) << "a round trip keeps the empty text";
    // A 0 by 0 double is not of class char, yet the text marshaler accepts it as Empty instead of
    // refusing its class.
    Array noText(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    EXPECT_EQ(text->fromYxArray(noText.get()).flags, ValueFlags::Empty);
}

// The row 3, 1, 3 is both unsorted and has a duplicate, which tells the two shapes apart: the
// sequence keeps {3, 1, 3}, while the set holds {1, 3}. In both, data points to a plain standard
// container of the element type, and casting to any other container would be wrong.
TEST_F(StandardMarshalers, ListsAndSetsAreUnmanaged)
{
    wq::ValueMarshaler* integer = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::integer());
    Array row(yxCreateNumericMatrix(1, 3, yx::Double, yx::Real));
    double* numbers = static_cast<double*>(yxGetData(row.get()));
    numbers[0] = 3;
    numbers[1] = 1;
    numbers[2] = 3;
    Value const sequence = integer->toUnmanagedSequenceValue(row.get());
    EXPECT_EQ(sequence.flags, ValueFlags::Sequence);
    EXPECT_EQ(sequence.isManaged, 0);
    EXPECT_EQ(*static_cast<std::vector<int> const*>(sequence.data), (std::vector<int>{3, 1, 3}));
    // Splitting a sequence gives one Value for each member, duplicates included.
    EXPECT_EQ(sequence.split().size(), 3u);
    Value const set = integer->toUnmanagedSetValue(row.get());
    EXPECT_EQ(set.flags, ValueFlags::Set);
    EXPECT_EQ(*static_cast<std::set<int> const*>(set.data), (std::set<int>{1, 3}));

    // The same row taken as separate Values. Doubles go in, and the array built from the Values
    // has the integer marshaler's class, int32.
    std::vector<Value> const values = integer->toValueVector(row.get());
    Array back(integer->fromValueVector(values));
    EXPECT_TRUE(yxIsClass(back.get(), "int32"));
    EXPECT_EQ(yxGetNumberOfElements(back.get()), 3u);
    // Indexes count from zero, so this is the third element, the repeated 3.
    EXPECT_EQ(yxGetScalarAt(back.get(), 2), 3);

    wq::ValueMarshaler* text = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::string());
    Array cell(yxCreateCellArray(2));
    // The cell takes over the arrays put into it. The test destroys only the cell, and the live
    // count in TearDown would show an element that was left over.
    yxSetCell(cell.get(), 0, yxCreateString("x"));
    yxSetCell(cell.get(), 1, yxCreateStringObject({u"y"}));
    // Char arrays and string objects may be mixed in one cell. The Value is a temporary that lives
    // until the end of the full expression, so its data is still there during the comparison.
    EXPECT_EQ(*static_cast<std::vector<std::u16string> const*>(text->toUnmanagedSequenceValue(cell.get()).data),
              (std::vector<std::u16string>{u"x", u"y"}));
}

// A set of reals is ordered by value: NaN has no place in it, and a set made
// with one would have dropped or kept numbers by chance.
TEST_F(StandardMarshalers, ARealSetRefusesNaN)
{
    wq::ValueMarshaler* real = wq::MarshalerRegistrar::getTypeMarshaler(meta::StandardTypes::real());
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so an ordered set takes it for equal to whatever it meets.
    // Inserted in order, {1, NaN, 2} would become {1, 2}, but {NaN, 1, 2} would become {NaN}
    // alone. Both orders are tried, because the damage depends on the position.
    for (std::vector<double> const& numbers : {std::vector<double>{1, nan, 2}, std::vector<double>{nan, 1, 2}}) {
        Array row(yxCreateNumericMatrix(1, numbers.size(), yx::Double, yx::Real));
        std::copy(numbers.begin(), numbers.end(), static_cast<double*>(yxGetData(row.get())));
        EXPECT_EQ(raisedKey([&] { real->toUnmanagedSetValue(row.get()); }), "InvalidValue");
        // The same row is fine as a sequence, which needs no ordering, so the refusal belongs to
        // the set conversion and not to the marshaler's reading of numbers.
        Value const sequence = real->toUnmanagedSequenceValue(row.get());
        EXPECT_EQ(static_cast<std::vector<double> const*>(sequence.data)->size(), 3u) << "a list keeps NaN";
    }
    Array plain(yxCreateNumericMatrix(1, 3, yx::Double, yx::Real));
    double* numbers = static_cast<double*>(yxGetData(plain.get()));
    numbers[0] = 2;
    // Negative zero is ordered as equal to 0.0, so unlike NaN it is accepted. The row 2, -0.0, 2
    // gives two members, and the set compares equal to {0.0, 2}.
    numbers[1] = -0.0;
    numbers[2] = 2;
    EXPECT_EQ(*static_cast<std::set<double> const*>(real->toUnmanagedSetValue(plain.get()).data),
              (std::set<double>{0.0, 2}));
}

// A marshaler that counts its destruction.
class CountingMarshaler final : public wq::ValueMarshaler {
public:
    // The counter is held by reference and written by the destructor, so the test's int must
    // outlive the marshaler.
    CountingMarshaler(meta::Type type, int& destroyed) : m_type(std::move(type)), m_destroyed(destroyed) {}
    ~CountingMarshaler() override { ++m_destroyed; }
    yxArray_tag* fromCollection(AbstractPrimitiveCollection const&) override { return nullptr; }
    yxArray_tag* fromValueVector(std::vector<Value> const&) override { return nullptr; }
    // Ignores the Value and answers a fixed text, by which a test can tell that toYxArray ended up
    // here.
    yxArray_tag* convertToYxArray(Value const&) override { return yxCreateString("converted"); }
    void destroyYxArray(void*, yxArray_tag*& array) override { yxDestroyArray(array); }
    Value convertFromYxArray(yxArray_tag*&) override { return Value(); }
    std::vector<Value> toValueVector(yxArray_tag*) override { return {}; }
    Value toUnmanagedSequenceValue(yxArray_tag*) override { return Value(); }
    Value toUnmanagedSetValue(yxArray_tag*) override { return Value(); }
    char const* getHostClassName() const override { return "wqtest.Counted"; }
    meta::Type getType() const override { return m_type; }

private:
    meta::Type m_type;
    int& m_destroyed;
};

class Registrar : public test::RegistryScratch {};

// Follows ownership through the destruction count. A successful registration hands the marshaler
// to the registrar; a declined one leaves it with the caller. The count goes from 0 to 1 when the
// test deletes the declined marshaler, and to 2 when unregistering destroys the accepted one.
TEST_F(Registrar, OwnsAMarshalerUntilItIsUnregistered)
{
    meta::Type const type = meta.createEnum(u"Counted", newId());
    int destroyed = 0;
    auto* first = new CountingMarshaler(type, destroyed);
    // Looking up a type with no marshaler gives null and does not raise.
    EXPECT_EQ(wq::MarshalerRegistrar::getTypeMarshaler(type), nullptr);
    EXPECT_TRUE(wq::MarshalerRegistrar::registerTypeMarshaler(type, first));
    EXPECT_EQ(wq::MarshalerRegistrar::getTypeMarshaler(type), first);
    Array converted(first->toYxArray(Value()));
    EXPECT_EQ(yxGetString_UTF16(converted.get()), u"converted") << "toYxArray dispatches to the conversion";

    auto* second = new CountingMarshaler(type, destroyed);
    EXPECT_FALSE(wq::MarshalerRegistrar::registerTypeMarshaler(type, second)) << "a taken type declines";
    EXPECT_EQ(wq::MarshalerRegistrar::getTypeMarshaler(type), first);
    // The declined marshaler still belongs to the test. A count of exactly 1 afterwards also shows
    // that the first one is still alive.
    delete second;
    EXPECT_EQ(destroyed, 1);

    wq::MarshalerRegistrar::unregisterTypeMarshaler(type);
    EXPECT_EQ(destroyed, 2) << "the registrar destroys what it owned";
    EXPECT_EQ(wq::MarshalerRegistrar::getTypeMarshaler(type), nullptr);
    // Unregistering a type that has no marshaler any more has to be harmless.
    wq::MarshalerRegistrar::unregisterTypeMarshaler(type);
}

// CountingMarshaler does not override isCorrectType, so these calls reach the base class, which
// goes by the name from getHostClassName.
TEST_F(Registrar, TheBaseTypeTestTakesOnlyObjectsOfTheHostClass)
{
    meta::Type const type = meta.createEnum(u"Counted", newId());
    int destroyed = 0;
    CountingMarshaler marshaler(type, destroyed);
    host_test::Journal journal;
    obel::OBXPackage* package = obel::OBXPackage::addPackage(host_test::inHostBlock<host_test::TestPackageInfo>("wqtest", journal));
    package->addClass(host_test::inHostBlock<host_test::TestClassInfo>("wqtest.Counted", journal), 2);
    Array object(omCreateOBELEmpty(makeInterned("wqtest.Counted")));
    // This class is never added to the package. The object differs from the first one only in its
    // class name, and that is enough for refusal.
    Array other(omCreateOBELEmpty(makeInterned("wqtest.Other")));
    // The text spells the wanted class name, but the array's own class is char: the test looks at
    // the class, not at the content.
    Array text(yxCreateString("wqtest.Counted"));
    EXPECT_TRUE(marshaler.isCorrectType(object.get()));
    EXPECT_FALSE(marshaler.isCorrectType(other.get()));
    EXPECT_FALSE(marshaler.isCorrectType(text.get()));
    // The object goes while its class is still registered, and only then are the classes
    // forgotten.
    object.reset();
    obel::testing::forgetPackagesAndClasses();
}

// Builders from structs: a scratch class with one property of each kind and
// a builder that records what it is given.
struct Recorded {
    // The last Value per property, and every call in order.
    std::map<std::u16string, Value> values;
    // A list property arrives as one call for each member, so the map above keeps just its last
    // member. This vector keeps them all.
    std::vector<std::pair<std::u16string, Value>> calls;
};
// The registered factory is a plain function and cannot carry a test's state, so builders find
// their record through this pointer. The fixture sets it in SetUp and clears it in TearDown.
// setOrAdd dereferences it unchecked, so no builder may be filled outside that span.
Recorded* recording = nullptr;

class RecordingBuilder final : public ModelElement::Builder {
public:
    RecordingBuilder(Model const& model, meta::Class type) : Builder(model, 8), m_type(std::move(type)) {}
    meta::Class getMetaClass() const override { return m_type; }
    void setOrAdd(meta::Property const& property, Value const& value) override
    {
        recording->values[property->getName()] = value;
        recording->calls.emplace_back(property->getName(), value);
    }
    // The tests look only at what was set on the builder, so no element has to be made.
    ModelElement doCreate(bool, Uuid const&) override { return ModelElement(); }

private:
    meta::Class m_type;
};

// The class that recordingFactory hands to new builders. SetUp points it at the running fixture's
// item before it registers the factory.
meta::Class* itemClass = nullptr;

std::unique_ptr<ModelElement::Builder> recordingFactory(Model const& model)
{
    return std::make_unique<RecordingBuilder>(model, *itemClass);
}

// Sets up the class wqtest.Item with four single properties and one sequence, and registers a
// factory whose builders write into recorded. The tests then call the struct conversion and read
// back what reached the builder.
class BuildersFromStructs : public test::RegistryScratch {
protected:
    // The order matters: item must exist before addProperty attaches properties to it, and both
    // file-level pointers are set before the factory can be called.
    void SetUp() override
    {
        item = meta.createClass(u"Item", u"wqtest.Item", false, newId());
        itemClass = &item;
        recording = &recorded;
        addProperty(u"name", ValueFlags::Single, meta::StandardTypes::string());
        addProperty(u"weight", ValueFlags::Single, meta::StandardTypes::real());
        addProperty(u"active", ValueFlags::Single, meta::StandardTypes::boolean());
        addProperty(u"count", ValueFlags::Single, meta::StandardTypes::integer());
        addProperty(u"sizes", ValueFlags::Sequence, meta::StandardTypes::integer());
        registry.registerType(item, nullptr, &recordingFactory);
    }
    // Members are destroyed after TearDown, so the recorded Values are still alive at this count.
    // They must therefore hold no host array, or it would show up as a leak.
    void TearDown() override
    {
        recording = nullptr;
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    }
    void addProperty(std::u16string const& name, ValueFlags shape, meta::Type const& type)
    {
        meta::Property property = meta.createProperty(name, shape, false, newId());
        property->setOwningType(item);
        property->setType(type);
    }
    Array itemStruct(std::size_t n, std::vector<std::string> const& fields) { return Array(yxCreateStructArray(n, fields)); }

    std::size_t const arrays = yx::testing::liveArrayCount();
    meta::Class item;
    Recorded recorded;
};

// Only element 1 of the struct is filled. Reading it must give every property, while element 0,
// with its fields unset, is used at the end to show that unset fields are skipped.
TEST_F(BuildersFromStructs, EachFieldIsConvertedByItsPropertysType)
{
    Array s = itemStruct(2, {"name", "weight", "active", "count", "sizes"});
    yxSetField(s.get(), 1, "name", yxCreateString("second"));
    yxSetField(s.get(), 1, "weight", yxCreateNumericScalar(yx::Double, 0.5));
    yxSetField(s.get(), 1, "active", yxCreateNumericScalar(yx::Logical, 1));
    yxSetField(s.get(), 1, "count", yxCreateNumericScalar(yx::Int32, 7));
    // The sizes are given as doubles although the property is an integer list, so the members have
    // to be converted too. The struct takes over the array with yxSetField, which is why it is not
    // destroyed here.
    yxArray_tag* sizes = yxCreateNumericMatrix(1, 2, yx::Double, yx::Real);
    static_cast<double*>(yxGetData(sizes))[0] = 4;
    static_cast<double*>(yxGetData(sizes))[1] = 5;
    yxSetField(s.get(), 1, "sizes", sizes);

    std::unique_ptr<ModelElement::Builder> builder = wq::detail::createBuilderFromStruct(s.get(), 1, model, item);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->getModel(), model);
    // Five properties but six calls: one each for name, weight, active and count, and two for
    // sizes, which share one entry in this map.
    ASSERT_EQ(recorded.values.size(), 5u);
    EXPECT_EQ(*static_cast<std::u16string const*>(recorded.values[u"name"].data), u"second");
    EXPECT_EQ(*static_cast<double const*>(recorded.values[u"weight"].data), 0.5);
    EXPECT_TRUE(*static_cast<bool const*>(recorded.values[u"active"].data));
    EXPECT_EQ(*static_cast<int const*>(recorded.values[u"count"].data), 7);
    // The Value itself also carries the property it is meant for, apart from the property passed
    // to setOrAdd.
    EXPECT_EQ(recorded.values[u"count"].property->getName(), u"count");
    // A list goes to the builder one member per call, in order, as the builders add lists.
    std::vector<int> members;
    // Each member of sizes comes as a Single value even though the property is a Sequence, so 4
    // and 5 are found in two separate calls.
    for (auto const& [name, value] : recorded.calls) {
        if (name == u"sizes") {
            EXPECT_EQ(value.flags, ValueFlags::Single);
            EXPECT_EQ(value.property->getName(), u"sizes");
            members.push_back(*static_cast<int const*>(value.data));
        }
    }
    EXPECT_EQ(members, (std::vector<int>{4, 5}));

    // Emptied so that the entries of the first builder are not taken for those of the second.
    recorded.values.clear();
    builder = wq::detail::createBuilderFromStructFirst(s.get(), 0, model, item);
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(recorded.values.empty()) << "unset fields give nothing";
}

// There are two kinds of refusal. Where there is no struct element to read, the result is null;
// where an element exists but does not fit the class, an error is raised.
TEST_F(BuildersFromStructs, RefusedInputGivesNoBuilderOrRaises)
{
    // The index counts from zero, so for a struct with one element index 1 is already past the
    // end.
    Array s = itemStruct(1, {"name"});
    EXPECT_EQ(wq::detail::createBuilderFromStruct(s.get(), 1, model, item), nullptr) << "past the elements";
    Array none = itemStruct(0, {"name"});
    EXPECT_EQ(wq::detail::createBuilderFromStruct(none.get(), 0, model, item), nullptr);
    Array number(yxCreateNumericScalar(yx::Double, 1));
    EXPECT_EQ(wq::detail::createBuilderFromStruct(number.get(), 0, model, item), nullptr);

    // The field colour is never given a value and still raises, so field names are checked even
    // where an unset field would give nothing.
    Array unknown = itemStruct(1, {"name", "colour"});
    std::vector<std::u16string> arguments;
    EXPECT_EQ(raisedKey([&] { wq::detail::createBuilderFromStruct(unknown.get(), 0, model, item); }, &arguments),
              "NoSuchProperty");
    // The field name comes first, then the qualified name of the class, not the short name Item.
    EXPECT_EQ(arguments, (std::vector<std::u16string>{u"colour", u"wqtest.Item"}));

    Array wrong = itemStruct(1, {"weight"});
    yxSetField(wrong.get(), 0, "weight", yxCreateString("heavy"));
    EXPECT_EQ(raisedKey([&] { wq::detail::createBuilderFromStruct(wrong.get(), 0, model, item); }),
              "CannotCastIncompatibleTypes");
}

// A host property answering a fixed word; array words are made anew and destroyed on release.
class FixedGetter final : public obel::factory::impl::Getter {
public:
    FixedGetter(char const* type, std::function<obel::OBXValue()> make) : m_type(type), m_make(std::move(make)) {}
    // Each read calls m_make again, so each array word is a new array that releaseValue can
    // destroy without touching another reader's.
    obel::OBXValue get(obel::OBXInterface*) override { return m_make(); }
    char const* getTypeName() const override { return m_type; }
    // Double and logical words hold the value itself, while the other types hold the address of an
    // array. Destroying the word for 1.25 would take the bits of a double for an address, so the
    // type name decides.
    void releaseValue(void*, obel::OBXValue value) override
    {
        if (std::string(m_type) != "double scalar" && std::string(m_type) != "logical scalar") {
            yxDestroyArray(reinterpret_cast<yxArray_tag*>(static_cast<std::uintptr_t>(value)));
        }
    }
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }

private:
    char const* m_type;
    std::function<obel::OBXValue()> m_make;
};

void addFixedProperty(obel::OBXClass* c, char const* name, char const* type, std::function<obel::OBXValue()> make)
{
    auto* property = new obel::factory::impl::PropertyImpl(name, 0, "");
    property->getter = new FixedGetter(type, std::move(make));
    c->addProperty(property);
}

// An object is read more leniently than a struct: its property unrelated is left out instead of
// raising NoSuchProperty, and count and sizes, which the object lacks, are skipped. That leaves
// name, weight and active, hence three values.
TEST_F(BuildersFromStructs, AnObjectIsReadFromItsProperties)
{
    host_test::Journal journal;
    obel::OBXPackage* package = obel::OBXPackage::addPackage(host_test::inHostBlock<host_test::TestPackageInfo>("wqtest", journal));
    package->addClass(host_test::inHostBlock<host_test::TestClassInfo>("wqtest.Source", journal, [](obel::OBXClass* c) {
        addFixedProperty(c, "name", "ObelFactoryString scalar",
                         [] { return reinterpret_cast<std::uintptr_t>(yxCreateString("from object")); });
        // The double travels as its bit pattern. A numeric conversion to the word would drop the
        // fraction and turn 1.25 into 1.
        addFixedProperty(c, "weight", "double scalar", [] { return std::bit_cast<obel::OBXValue>(1.25); });
        addFixedProperty(c, "active", "logical scalar", [] { return obel::OBXValue(1); });
        addFixedProperty(c, "unrelated", "double scalar", [] { return std::bit_cast<obel::OBXValue>(9.0); });
    }), 2);
    // Only the address matters: it stands in for a native object, and the journal reports it when
    // the object is released.
    int native = 0;
    bool isNew = false;
    Array source(obel::factory::basic::BindingRegistry::announce(&native, makeInterned("wqtest.Source"), isNew));

    std::unique_ptr<ModelElement::Builder> builder = wq::detail::createBuilderFromStruct(source.get(), 0, model, item);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(recorded.values.size(), 3u) << "only properties of the class are read";
    EXPECT_EQ(*static_cast<std::u16string const*>(recorded.values[u"name"].data), u"from object");
    EXPECT_EQ(*static_cast<double const*>(recorded.values[u"weight"].data), 1.25);
    EXPECT_TRUE(*static_cast<bool const*>(recorded.values[u"active"].data));
    EXPECT_EQ(wq::detail::createBuilderFromStruct(source.get(), 1, model, item), nullptr) << "past the elements";
    // Dropping the object must release its native exactly once, so it happens before the journal
    // is read and before the classes are forgotten.
    source.reset();
    EXPECT_EQ(journal.released, std::vector<void*>{&native});
    obel::testing::forgetPackagesAndClasses();
}

// An object whose class the host does not know stands for nothing to read:
// the host's "InvalidHandle", as for every other input naming no object.
TEST_F(BuildersFromStructs, AnObjectOfNoKnownClassIsAnInvalidHandle)
{
    // The name is interned, but no class is added under it. The object below is built directly
    // around a HostObject.
    obel::InternedName const gone = makeInterned("wqtest.Gone");
    Array object(om::detail::makeObjectArray(gone, {new obel::HostObject(gone)}));
    // raisedKey catches only wq::FrameworkError. The error expected here is a matrix::HostError,
    // so the test catches it itself.
    try {
        wq::detail::createBuilderFromStruct(object.get(), 0, model, item);
        // Reached only when nothing was raised. Without it the test could pass although the call
        // had returned a builder.
        ADD_FAILURE() << "an empty builder for an object nobody knows";
    } catch (matrix::HostError const& refused) {
        EXPECT_EQ(refused.key(), "InvalidHandle");
    }
    EXPECT_TRUE(recorded.values.empty());
}

TEST(ExtractUuid, TheTextFormFromCharArraysAndStringObjects)
{
    Uuid const id = generateNewUuid();
    // The text form has only hexadecimal digits and hyphens, so copying it unit by unit into
    // UTF-16 below gives the same text.
    std::string const text = boost::uuids::to_string(id);
    struct Case {
        char const* name;
        yxArray_tag* input;
        bool found;
    };
    // The arrays are all made up front as raw pointers, and the loop destroys each one at its end.
    // The checks in the loop are EXPECTs, so a failing one does not skip that step.
    std::vector<Case> const cases = {
        {"char", yxCreateString(text.c_str()), true},
        {"string object", yxCreateStringObject({std::u16string(text.begin(), text.end())}), true},
        {"other text", yxCreateString("not an identifier"), false},
        {"two strings", yxCreateStringObject({u"a", u"b"}), false},
        {"a number", yxCreateNumericScalar(yx::Double, 1), false},
        {"a struct", yxCreateStructArray(1, {"x"}), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        boost::optional<Uuid> const extracted = wq::detail::extractUuid(c.input);
        EXPECT_EQ(extracted.has_value(), c.found);
        if (extracted) {
            EXPECT_EQ(*extracted, id);
        }
        yxDestroyArray(c.input);
    }
}

// Text into members of an enumeration class on int32.
class TextToMembers : public test::RegistryScratch {
protected:
    // Builds both halves the converter joins: the enumeration with Slow as 1 and Fast as 2, and
    // the host class wqtest.Mode, which stores its members as int32.
    void SetUp() override
    {
        arrays = yx::testing::liveArrayCount();
        mode = meta.createEnum(u"Mode", newId());
        for (auto [name, value] : {std::pair{u"Slow", 1}, std::pair{u"Fast", 2}}) {
            meta.createEnumLiteral(name, value, newId())->setParentEnum(mode);
        }
        obel::OBXPackage* package = obel::OBXPackage::addPackage(host_test::inHostBlock<host_test::TestPackageInfo>("wqtest", journal));
        modeClass = package->addClass(host_test::inHostBlock<host_test::TestClassInfo>(
                                          "wqtest.Mode", journal,
                                          [](obel::OBXClass* c) { c->addSuperclass(makeInterned("int32"), 0, 0, 1); }, false),
                                      2);
    }
    // The classes are forgotten before the count, so that whatever they might hold is not taken
    // for a leak.
    void TearDown() override
    {
        obel::testing::forgetPackagesAndClasses();
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    }
    // Reads the int32 values beneath the class, in order: an array of the members Slow and Fast
    // gives {1, 2}.
    std::vector<int> membersOf(yxArray_tag const* array)
    {
        EXPECT_TRUE(yxIsClass(array, "wqtest.Mode"));
        std::vector<int> values;
        for (std::size_t i = 0; i < omGetNumberOfElementsInUnderlyingArray(array); ++i) {
            values.push_back(static_cast<int>(yxGetScalarAt(omGetUnderlyingArray(array), i)));
        }
        return values;
    }

    std::size_t arrays = 0;
    host_test::Journal journal;
    meta::Enum mode;
    obel::OBXClass* modeClass = nullptr;
};

TEST_F(TextToMembers, EachTextBecomesTheMemberOfItsLiteral)
{
    wq::FromAnyAsStringTypeConverter converter(modeClass, mode);
    Array cell(yxCreateCellArray(3));
    yxSetCell(cell.get(), 0, yxCreateString("Fast"));
    yxSetCell(cell.get(), 1, yxCreateStringObject({u"Slow"}));
    yxSetCell(cell.get(), 2, yxCreateString("Fast"));
    // The inputs are only borrowed here. The Array owners declared around this struct must outlive
    // the loop.
    struct Case {
        char const* name;
        yxArray_tag const* input;
        std::vector<int> values;
    };
    Array one(yxCreateString("Fast"));
    Array strings(yxCreateStringObject({u"Slow", u"Fast"}));
    // Order and repeats are kept, one member for each text: Fast, Slow, Fast gives {2, 1, 2}. The
    // cell also mixes char and string contents.
    for (Case const& c : {Case{"char", one.get(), {2}}, Case{"strings", strings.get(), {1, 2}},
                          Case{"cell", cell.get(), {2, 1, 2}}}) {
        SCOPED_TRACE(c.name);
        Array converted(converter.convert(c.input));
        EXPECT_EQ(membersOf(converted.get()), c.values);
    }
}

// Text that names no literal and input that is not text raise different keys. The first error
// carries the text and the qualified class name.
TEST_F(TextToMembers, TextNamingNoLiteralAndOtherInputRaise)
{
    wq::FromAnyAsStringTypeConverter converter(modeClass, mode);
    Array unknown(yxCreateString("Medium"));
    std::vector<std::u16string> arguments;
    EXPECT_EQ(raisedKey([&] { Array(converter.convert(unknown.get())); }, &arguments), "InvalidEnumerationLiteral");
    EXPECT_EQ(arguments, (std::vector<std::u16string>{u"Medium", u"wqtest.Mode"}));
    Array lower(yxCreateString("fast"));
    EXPECT_EQ(raisedKey([&] { Array(converter.convert(lower.get())); }), "InvalidEnumerationLiteral") << "names match exactly";
    // 2 is the stored value of Fast, yet it is refused: the converter goes by literal names and
    // does not accept numbers.
    Array number(yxCreateNumericScalar(yx::Double, 2));
    EXPECT_EQ(raisedKey([&] { Array(converter.convert(number.get())); }), "CannotCastIncompatibleTypes");
    Array cell(yxCreateCellArray(1));
    // What is inside a cell is judged like a plain input, so a number there raises the same key.
    yxSetCell(cell.get(), 0, yxCreateNumericScalar(yx::Double, 1));
    EXPECT_EQ(raisedKey([&] { Array(converter.convert(cell.get())); }), "CannotCastIncompatibleTypes");
}

TEST(FrameworkHostClasses, AScriptCreatesAModelAndDropsIt)
{
    // Registered before the arrays are counted, so arrays that registration may keep do not count
    // against the test.
    wq::registerFrameworkHostClasses();
    std::size_t const arrays = yx::testing::liveArrayCount();
    obel::testing::HostSession session;
    Array model(session.construct("qd.zero.Model"));
    ASSERT_TRUE(yxIsClass(model.get(), "qd.zero.Model"));
    void* native = omGetArrayElement(model.get(), 0)->getNativeObject(makeInterned("qd.zero.Model"));
    ASSERT_NE(native, nullptr);
    // This handle is made while the script's object lives and is still there when that object is
    // dropped. The comparison after the reset covers host arrays only.
    Model const held(static_cast<ModelImpl*>(native));
    EXPECT_TRUE(static_cast<bool>(held));
    model.reset();
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    // These classes are looked up without constructing an object first, so registration alone must
    // make them findable.
    for (char const* name : {"qd.zero.meta.Class", "qd.zero.Sequence", "qd.zero.Set", "qd.zero.Map", "qd.zero.Multimap"}) {
        EXPECT_NE(session.findClass(name), nullptr) << name;
    }
}

} // namespace
