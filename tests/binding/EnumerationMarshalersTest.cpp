// Enumeration values between model Values and host arrays, through the
// marshalers the scripting layer uses, with the host's enumeration classes
// and conversions in place.

#include "binding/EnumerationWrappers.hpp"
#include "binding/support/HostClass.hpp"
#include "binding/wq/PolicyBasedEnumValueMarshaler.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "support/EnumerationHost.hpp"
#include "tests/values/value/support/Incompatible.hpp"
#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace binding_test;
using kor::test::incompatibleText;
using kor::test::raisedIncompatible;
using qd::zero::Value;
using qd::zero::ValueFlags;
using vel::ActorGeneratorType;
using vel::BehaviorModelType;
using vel::SimulationMode;

template <class E>
using Marshaler = qd::zero::wq::PolicyBasedEnumValueMarshaler<E>;

// Hands out the singleton metamodel by reference. The enumeration descriptors in this document are
// read from it, so a type built here from a descriptor can be compared with what getType() of a
// marshaler returns.
MetaPackageKor_datamodel& metamodel()
{
    return *MetaPackageKor_datamodel::getInstance();
}

// Expected text of a refusal by the `mode` marshaler. The tests compare for equality with it, so a
// refusal that names another class fails even though it raised.
std::string const modeRefused = incompatibleText("vel.SimulationMode");

// Shared fixture for conversions with the enumeration classes known to the host. GoogleTest builds
// the marshaler members with the fixture object, before SetUp runs, so constructing a marshaler
// must not depend on anything that SetUp registers.
class EnumerationMarshalers : public EnumerationHost {
protected:
    void SetUp() override
    {
        // The base fixture comes up first, then the classes are registered. Without the second
        // call, converting values to the host raises MissingHostClass, which
        // MarshalersBeforeRegistration checks.
        EnumerationHost::SetUp();
        registerEnumerations();
    }

    // Every temporary host array of a call is gone afterwards, also when it raised.
    void expectNoArrayLeft(std::function<void()> const& call, std::string const& what)
    {
        // The count is taken after the caller has made its inputs, so those do not matter; only
        // arrays that the call itself creates and leaves behind change the result.
        std::size_t const arrays = yx::testing::liveArrayCount();
        try {
            call();
        } catch (...) {
            // Reached only when an exception leaves the call. Expected ones are mostly caught
            // inside it by raisedIncompatible or EXPECT_THROW and end at the check below. The
            // rethrow keeps an unexpected exception from passing unnoticed.
            EXPECT_EQ(yx::testing::liveArrayCount(), arrays) << what << " (raised)";
            throw;
        }
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays) << what;
    }

    Marshaler<SimulationMode> mode{metamodel().m_SimulationModeEnum, ""};
    Marshaler<ActorGeneratorType> generator{metamodel().m_ActorGeneratorTypeEnum, ""};
    Marshaler<BehaviorModelType> model{metamodel().m_BehaviorModelTypeEnum, ""};
};

// The type and the enumeration value are passed separately and nothing here matches them, so the
// caller has to pass the type that belongs to SimulationMode.
Value single(qd::zero::meta::Type const& type, SimulationMode value)
{
    return Value(type, value, ValueFlags::Single);
}

// Reads the number straight from the payload cell instead of through getValue, so a test can check
// the stored form and the typed access independently.
std::int32_t valueIn(Value const& value)
{
    return qd::zero::payload::literalFromCell<int>(value.data);
}

TEST_F(EnumerationMarshalers, ASingleValueBecomesOneObjectAndAnEmptyOneAnEmptyArray)
{
    Array const function(generator.convertToYxArray(Value(generator.getType(), ActorGeneratorType::Function, ValueFlags::Single)));
    EXPECT_TRUE(yxIsClass(function.get(), "vel.ActorGeneratorType"));
    EXPECT_EQ(valuesOf(function.get()), std::vector<std::int32_t>{2});

    // Only the type is set and no data. The result must still be an empty array of the
    // enumeration's class, so that the host can tell which enumeration is missing a value.
    Value empty;
    empty.type = generator.getType();
    Array const none(generator.convertToYxArray(empty));
    EXPECT_TRUE(yxIsClass(none.get(), "vel.ActorGeneratorType"));
    EXPECT_TRUE(yxIsEmpty(none.get()));

    // 2.0 equals the number of ActorGeneratorType::Function, so the refusal has to come from the
    // value's type and not from an unknown number.
    Value const real(qd::zero::meta::StandardTypes::real(), 2.0, ValueFlags::Single);
    expectNoArrayLeft([&] { EXPECT_TRUE(raisedIncompatible([&] { generator.convertToYxArray(real); })); }, "a Real");
    // Accelerated is also 2, the same number as Function. Comparing numbers alone would let this
    // member of another enumeration through.
    Value const otherEnumeration = single(mode.getType(), SimulationMode::Accelerated);
    EXPECT_TRUE(raisedIncompatible([&] { generator.convertToYxArray(otherEnumeration); }));
}

TEST_F(EnumerationMarshalers, HostInputBecomesASingleOrEmptyValue)
{
    obel::InternedName const modeClass = obel::internal::makeInterned("vel.SimulationMode");
    // `input` is a factory, so a row's array is created when its turn comes in the loop and
    // released at the end of that turn.
    struct Row {
        char const* what;
        std::function<Array()> input;
        std::optional<std::int32_t> value; // none: the empty Value
    };
    // Expected numbers follow the literals: Accelerated is 2 and Interpreted is 1. Objects are
    // taken with the number they hold, without a check against the literals, so 9 comes through as
    // 9.
    Row const rows[] = {
        {"an empty array", [] { return Array(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real)); }, std::nullopt},
        {"an empty object array", [&] { return Array(omCreateOBELEmpty(modeClass)); }, std::nullopt},
        {"a member", [&] { return objects("vel.SimulationMode", {2}); }, 2},
        {"a value of no literal", [&] { return objects("vel.SimulationMode", {9}); }, 9},
        // 0 names no literal, but an object holding it is no empty input.
        {"a held 0", [&] { return objects("vel.SimulationMode", {0}); }, 0},
        {"text", [] { return text(u"Accelerated"); }, 2},
        {"a string object", [] { return Array(yxCreateStringObject({u"Interpreted"})); }, 1},
        {"a cell of one text", [] {
             Array cell(yxCreateCellArray(1));
             yxSetCell(cell.get(), 0, yxCreateString_UTF16(u"Accelerated"));
             return cell;
         }, 2},
    };
    for (Row const& row : rows) {
        Array const input = row.input();
        expectNoArrayLeft([&] {
            yxArray_tag* array = input.get();
            Value const value = mode.convertFromYxArray(array);
            EXPECT_EQ(value.type, mode.getType()) << row.what;
            if (row.value) {
                EXPECT_EQ(value.flags, ValueFlags::Single) << row.what;
                // The same number is read twice, from the raw cell and through getValue<int>, so
                // the two ways of access cannot drift apart.
                EXPECT_EQ(valueIn(value), *row.value) << row.what;
                EXPECT_EQ(value.getValue<int>(), *row.value) << row.what;
            } else {
                EXPECT_EQ(value.flags, ValueFlags::Empty) << row.what;
                EXPECT_FALSE(value.hasData()) << row.what;
            }
        }, row.what);
    }
}

TEST_F(EnumerationMarshalers, InputThatHoldsNoSingleMemberIsRefusedWithTheClassName)
{
    struct Row {
        char const* what;
        std::function<Array()> input;
    };
    // Several rows hold 2, which would be Accelerated if only the number counted; the kind or
    // class of the array decides. The rows with two members fail on their count, since a single
    // value needs exactly one. As a list, such input is accepted by toValueVector.
    Row const rows[] = {
        {"a double scalar", [] { return Array(yxCreateNumericScalar(yx::Double, 2.0)); }},
        {"a logical scalar", [] { return Array(yxCreateNumericScalar(yx::Logical, 1.0)); }},
        {"an int32 scalar", [] { return Array(yxCreateNumericScalar(yx::Int32, 2.0)); }},
        {"a member of another enumeration", [&] { return objects("vel.CoSimulationOption", {2}); }},
        {"two members", [&] { return objects("vel.SimulationMode", {1, 2}); }},
        {"text naming two members", [] {
             Array cell(yxCreateCellArray(2));
             yxSetCell(cell.get(), 0, yxCreateString_UTF16(u"Accelerated"));
             yxSetCell(cell.get(), 1, yxCreateString_UTF16(u"Interpreted"));
             return cell;
         }},
        {"a struct", [] { return Array(yxCreateStructArray(1, {"a"})); }},
    };
    for (Row const& row : rows) {
        Array const input = row.input();
        expectNoArrayLeft([&] {
            yxArray_tag* array = input.get();
            EXPECT_EQ(raisedIncompatible([&] { mode.convertFromYxArray(array); }), modeRefused) << row.what;
        }, row.what);
    }
}

TEST_F(EnumerationMarshalers, TheRefusalCarriesTheClassNameAsNarrowText)
{
    Array const number(yxCreateNumericScalar(yx::Double, 1.0));
    yxArray_tag* array = number.get();
    try {
        mode.convertFromYxArray(array);
        FAIL() << "a number was taken for a member";
    } catch (kor::test::IncompatibleTypes const& raised) {
        // Stops the test before arguments[0] is read from an empty list.
        ASSERT_EQ(raised.message.arguments.size(), 1u);
        // std::get throws when the argument holds another alternative, so a class name stored as
        // wide text would fail here as well.
        EXPECT_EQ(std::get<std::string>(raised.message.arguments[0]), "vel.SimulationMode");
        EXPECT_EQ(raised.message.catalog, "qd0:messages");
    }
}

// Text is an accepted kind of input, so the unknown name is noticed only while converting. The
// error is therefore checked as a FrameworkError and not against the refusal text used for wrong
// kinds.
TEST_F(EnumerationMarshalers, TextNamingNoLiteralFailsInTheConversionAndLeavesNothing)
{
    Array const input = text(u"Sideways");
    expectNoArrayLeft([&] {
        yxArray_tag* array = input.get();
        EXPECT_THROW(mode.convertFromYxArray(array), qd::zero::wq::FrameworkError);
        EXPECT_THROW(mode.toValueVector(array), qd::zero::wq::FrameworkError);
    }, "unknown literal");
}

TEST_F(EnumerationMarshalers, WithoutAConversionTextIsRefusedNotReadAsNumbers)
{
    obel::InternedName const any = obel::internal::makeInterned("any");
    obel::InternedName const target = obel::internal::makeInterned("vel.SimulationMode");
    // Takes out the conversion registered from "any" to the enumeration class. The returned
    // pointer owns it until the test ends. The assertion below proves that there was one to
    // remove; otherwise the refusals would show nothing about its absence.
    std::unique_ptr<obel::OBXTypeConversion> const detached(obel::OBXTypeRepository::removeConversion(any, target));
    ASSERT_NE(detached, nullptr);
    Array const input = text(u"Accelerated");
    Array cell(yxCreateCellArray(1));
    yxSetCell(cell.get(), 0, yxCreateString_UTF16(u"Accelerated"));
    // Plain text and a cell of text are both tried, through the single, list and sequence
    // conversions, so none of them may fall back to reading characters as numbers.
    for (yxArray_tag* array : {input.get(), cell.get()}) {
        expectNoArrayLeft([&] {
            EXPECT_EQ(raisedIncompatible([&] { mode.convertFromYxArray(array); }), modeRefused);
            EXPECT_EQ(raisedIncompatible([&] { mode.toValueVector(array); }), modeRefused);
            EXPECT_EQ(raisedIncompatible([&] { mode.toUnmanagedSequenceValue(array); }), modeRefused);
        }, "text without a conversion");
    }
}

TEST_F(EnumerationMarshalers, ListsOfSingleValuesFromObjectsAndText)
{
    Array const members = objects("vel.SimulationMode", {2, 1, 2});
    Array cell(yxCreateCellArray(3));
    for (std::size_t i = 0; i < 3; ++i) {
        // Only the middle text is Interpreted, so the cell reads 2, 1, 2 like the objects above.
        // The repeated 2 shows that a list keeps order and duplicates.
        yxSetCell(cell.get(), i, yxCreateString_UTF16(i == 1 ? u"Interpreted" : u"Accelerated"));
    }
    Array const empty(omCreateOBELEmpty(obel::internal::makeInterned("vel.SimulationMode")));
    struct Row {
        char const* what;
        yxArray_tag* input;
        std::vector<std::int32_t> values;
    };
    // The rows borrow their pointers from the arrays above, which outlive the loop. An empty
    // object array must give a list of no values, not a list with one empty value.
    for (Row const& row : {Row{"members", members.get(), {2, 1, 2}}, Row{"a cell of texts", cell.get(), {2, 1, 2}},
                           Row{"an empty object array", empty.get(), {}}}) {
        expectNoArrayLeft([&] {
            std::vector<Value> const values = mode.toValueVector(row.input);
            // A failed assertion leaves only the lambda, which is enough to keep the loop below
            // from indexing past the shorter list.
            ASSERT_EQ(values.size(), row.values.size()) << row.what;
            for (std::size_t i = 0; i < values.size(); ++i) {
                EXPECT_EQ(values[i].flags, ValueFlags::Single);
                // Values of a list are marked as managed, unlike the sequence and set values from
                // the toUnmanaged conversions, which carry 0.
                EXPECT_EQ(values[i].isManaged, 1);
                EXPECT_EQ(values[i].type, mode.getType());
                EXPECT_EQ(valueIn(values[i]), row.values[i]) << row.what << " " << i;
            }
        }, row.what);
    }
}

TEST_F(EnumerationMarshalers, ListInputOfAnotherKindIsRefused)
{
    Array const doubles(yxCreateNumericMatrix(1, 2, yx::Double, yx::Real));
    Array const otherMembers = objects("vel.ActorGeneratorType", {1});
    // The cast gives the null entry the same type as the others; with a bare nullptr the element
    // type of the braced list could not be deduced. A null array must be refused like a wrong
    // kind.
    for (yxArray_tag* array : {doubles.get(), otherMembers.get(), static_cast<yxArray_tag*>(nullptr)}) {
        expectNoArrayLeft([&] {
            EXPECT_FALSE(mode.isCorrectType(array));
            EXPECT_EQ(raisedIncompatible([&] { mode.toValueVector(array); }), modeRefused);
            EXPECT_EQ(raisedIncompatible([&] { mode.toUnmanagedSetValue(array); }), modeRefused);
        }, "refused list input");
    }
}

// The check looks at the kind of array and, for objects, at the class, but not at the content: "x"
// names no literal and the cell has no elements, yet both pass. The same members are right for
// `mode` and wrong for `generator`.
TEST_F(EnumerationMarshalers, CorrectTypes)
{
    Array const members = objects("vel.SimulationMode", {1});
    Array const chars = text(u"x");
    Array const strings(yxCreateStringObject({u"x", u"y"}));
    Array const cell(yxCreateCellArray(0));
    Array const number(yxCreateNumericScalar(yx::Int32, 1.0));
    EXPECT_TRUE(mode.isCorrectType(members.get()));
    EXPECT_TRUE(mode.isCorrectType(chars.get()));
    EXPECT_TRUE(mode.isCorrectType(strings.get()));
    EXPECT_TRUE(mode.isCorrectType(cell.get()));
    EXPECT_FALSE(mode.isCorrectType(number.get()));
    EXPECT_FALSE(generator.isCorrectType(members.get()));
}

TEST_F(EnumerationMarshalers, UnmanagedSequenceAndSetValues)
{
    // 3, 1, 3 is Caskadeen, Flumoria, Caskadeen. The sequence keeps all three in order, while the
    // set made from the same array keeps only 1 and 3.
    Array const members = objects("vel.BehaviorModelType", {3, 1, 3});
    Value const sequence = model.toUnmanagedSequenceValue(members.get());
    EXPECT_EQ(sequence.flags, ValueFlags::Sequence);
    EXPECT_EQ(sequence.isManaged, 0);
    EXPECT_EQ(sequence.type, model.getType());
    EXPECT_EQ(sequence.getValue<std::vector<BehaviorModelType>>(),
              (std::vector<BehaviorModelType>{BehaviorModelType::Caskadeen, BehaviorModelType::Flumoria,
                                              BehaviorModelType::Caskadeen}));
    EXPECT_EQ(sequence.split().size(), 3u) << "split by the enumeration's extractor";

    Value const set = model.toUnmanagedSetValue(members.get());
    EXPECT_EQ(set.flags, ValueFlags::Set);
    EXPECT_EQ(set.isManaged, 0);
    EXPECT_EQ(set.getValue<std::set<BehaviorModelType>>(),
              (std::set<BehaviorModelType>{BehaviorModelType::Flumoria, BehaviorModelType::Caskadeen}));
    // The copy must compare equal to its source, so copying and comparing have to work for a value
    // that holds a whole set.
    Value const copy = set;
    EXPECT_EQ(copy, set);
}

TEST_F(EnumerationMarshalers, ListsOfValuesBecomeOneObjectArray)
{
    std::vector<Value> const values = {single(mode.getType(), SimulationMode::Accelerated),
                                       single(mode.getType(), SimulationMode::Interpreted),
                                       single(mode.getType(), SimulationMode::Accelerated)};
    Array const objects(mode.fromValueVector(values));
    EXPECT_TRUE(yxIsClass(objects.get(), "vel.SimulationMode"));
    EXPECT_EQ(valuesOf(objects.get()), (std::vector<std::int32_t>{2, 1, 2}));

    Array const none(mode.fromValueVector({}));
    EXPECT_TRUE(yxIsClass(none.get(), "vel.SimulationMode"));
    EXPECT_TRUE(yxIsEmpty(none.get()));

    std::vector<Value> mixed = values;
    // The foreign value comes last, after three valid ones, so the refusal happens with most of
    // the list already acceptable. The whole list is refused and no partly filled array may
    // remain.
    mixed.push_back(Value(generator.getType(), ActorGeneratorType::Specified, ValueFlags::Single));
    expectNoArrayLeft([&] { EXPECT_TRUE(raisedIncompatible([&] { mode.fromValueVector(mixed); })); }, "a mixed list");
}

TEST_F(EnumerationMarshalers, PrimitiveCollectionsBecomeOneObjectArray)
{
    qd::zero::ModelElement::CollectionPrivateTag const tag;
    qd::zero::PrimitiveSequence<SimulationMode> sequence(tag, nullptr, nullptr);
    qd::zero::PrimitiveSet<SimulationMode> set(tag, nullptr, nullptr);

    // With no element to take a class from, the object array must get its class from the
    // marshaler.
    Array const emptySequence(mode.fromCollection(sequence));
    Array const emptySet(mode.fromCollection(set));
    for (yxArray_tag* empty : {emptySequence.get(), emptySet.get()}) {
        EXPECT_TRUE(yxIsClass(empty, "vel.SimulationMode"));
        EXPECT_TRUE(yxIsEmpty(empty));
    }

    // Both collections receive 2, 1, 2. The sequence gives that back unchanged; the set drops the
    // second 2 and yields 1, 2.
    for (SimulationMode value : {SimulationMode::Accelerated, SimulationMode::Interpreted, SimulationMode::Accelerated}) {
        sequence.push_back(value);
        set.insert(value);
    }
    Array const fromSequence(mode.fromCollection(sequence));
    EXPECT_EQ(valuesOf(fromSequence.get()), (std::vector<std::int32_t>{2, 1, 2}));
    Array const fromSet(mode.fromCollection(set));
    EXPECT_EQ(valuesOf(fromSet.get()), (std::vector<std::int32_t>{1, 2})) << "ascending";

    qd::zero::PrimitiveSequence<ActorGeneratorType> other(tag, nullptr, nullptr);
    // Function is 2, a number that SimulationMode also uses, so the collection must be refused for
    // its element type.
    other.push_back(ActorGeneratorType::Function);
    expectNoArrayLeft([&] { EXPECT_EQ(raisedIncompatible([&] { mode.fromCollection(other); }), modeRefused); },
                      "a collection of another enumeration");
}

TEST_F(EnumerationMarshalers, NamesTypeAndRelease)
{
    EXPECT_STREQ(generator.getHostClassName(), "vel.ActorGeneratorType");
    EXPECT_STREQ(model.getHostClassName(), "vel.BehaviorModelType");
    EXPECT_STREQ(Marshaler<vel::CoSimulationOption>(metamodel().m_CoSimulationOptionEnum, "").getHostClassName(),
                 "vel.CoSimulationOption");
    EXPECT_STREQ(mode.getHostClassName(), "vel.SimulationMode");
    EXPECT_EQ(mode.getType(), qd::zero::meta::Type(metamodel().m_SimulationModeEnum));

    // A class name given at construction replaces the one that belongs to the enumeration type,
    // and isCorrectType follows it: objects of vel.CoSimulationOption now pass although the
    // marshaler is built for SimulationMode.
    Marshaler<SimulationMode> renamed(metamodel().m_SimulationModeEnum, "vel.CoSimulationOption");
    EXPECT_STREQ(renamed.getHostClassName(), "vel.CoSimulationOption");
    Array const members = objects("vel.CoSimulationOption", {3});
    EXPECT_TRUE(renamed.isCorrectType(members.get()));

    yxArray_tag* made = mode.convertToYxArray(single(mode.getType(), SimulationMode::Interpreted));
    // Counted after the array was made, so the release has to bring the number below this value.
    // The pointer is passed by reference and set to null, which keeps the caller from using it
    // again.
    std::size_t const arrays = yx::testing::liveArrayCount();
    mode.destroyYxArray(nullptr, made);
    EXPECT_EQ(made, nullptr);
    EXPECT_LT(yx::testing::liveArrayCount(), arrays);
}

TEST_F(EnumerationMarshalers, TheClassNameIsDerivedOnceForAllThreads)
{
    std::vector<char const*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot of a vector that is already full size, so no lock
        // is needed. The index is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&seen, i] {
            seen[i] = qd::zero::wq::qualifiedNameText<vel::CoSimulationOption>().c_str();
            (void)qd::zero::wq::internedNameOf<vel::CoSimulationOption>();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (char const* name : seen) {
        // Compares addresses, not text: every thread must have received the same string object.
        // The next check covers the content.
        EXPECT_EQ(name, seen.front());
        EXPECT_STREQ(name, "vel.CoSimulationOption");
    }
}

// Leaves out registerEnumerations, so the base host is up but does not know the enumeration
// classes.
class MarshalersBeforeRegistration : public EnumerationHost {};

TEST_F(MarshalersBeforeRegistration, ValuesOfAClassTheHostDoesNotKnowAreRefused)
{
    Marshaler<SimulationMode> mode(metamodel().m_SimulationModeEnum, "");
    std::size_t const arrays = yx::testing::liveArrayCount();
    EXPECT_THROW(mode.convertToYxArray(single(mode.getType(), SimulationMode::Accelerated)), qd::zero::wq::MissingHostClass);
    EXPECT_THROW(mode.fromValueVector({single(mode.getType(), SimulationMode::Accelerated)}), qd::zero::wq::MissingHostClass);
    // Checked once after both calls: neither the single nor the list conversion may leave an array
    // behind when the class turns out to be missing.
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
}

} // namespace
