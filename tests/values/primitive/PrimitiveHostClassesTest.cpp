// Primitive collections as a script meets them: bound as "qd.zero.PrimitiveSequence"
// and "qd.zero.PrimitiveSet", read and edited through the host methods with
// values converted by the marshaler of the collection's type; read whole by
// the framework marshalers; and built by the creator registered for a type.

#include "tests/values/primitive/support/PrimitiveTesting.hpp"

#include "matrix/HostError.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/testing/HostSession.hpp"
#include "qd/zero/meta/StandardTypes.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "qd/zero/wq/ValueMarshaler.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kor::test {
namespace {

using obel::factory::basic::BindingRegistry;
using obel::internal::makeInterned;
using Array = yx::UniqueArray;
using Numbers = std::vector<int>;
using Shades = std::vector<Shade>;

// Shade values as int32 scalars: enough of a marshaler to carry them, and
// nothing the primitive collections could lean on.
class ShadeMarshaler final : public zero::wq::ValueMarshaler {
public:
    // The type given here is stamped on the Values this marshaler produces, so it has to be the
    // type the marshaler is registered under.
    explicit ShadeMarshaler(zero::meta::Type type) : m_type(std::move(type)) {}

    yxArray_tag* fromCollection(zero::AbstractPrimitiveCollection const& collection) override
    {
        // Going through getAllValues means the collection is read as typed Values, without knowing
        // whether it is a sequence or a set.
        return fromValueVector(collection.getAllValues());
    }
    yxArray_tag* fromValueVector(std::vector<Value> const& values) override
    {
        // The row has one column per value, so an empty vector gives a 1 by 0 array and the loop
        // does not run.
        yxArray_tag* row = yxCreateNumericMatrix(1, values.size(), yx::Int32, yx::Real);
        for (std::size_t i = 0; i < values.size(); ++i) {
            static_cast<std::int32_t*>(yxGetData(row))[i] = static_cast<std::int32_t>(values[i].getValue<Shade>());
        }
        return row;
    }
    yxArray_tag* convertToYxArray(Value const& value) override
    {
        return yxCreateNumericScalar(yx::Int32, static_cast<double>(value.getValue<Shade>()));
    }
    void destroyYxArray(void*, yxArray_tag*& array) override
    {
        // The pointer is passed by reference, so clearing it after the destroy keeps the caller
        // from using the freed array.
        yxDestroyArray(array);
        array = nullptr;
    }
    Value convertFromYxArray(yxArray_tag*& array) override
    {
        // An empty array becomes a Value that has a type but no data. It is not an error at this
        // point; the host method that asked for the conversion raises InvalidValue for it, as the
        // "empty value" case below shows.
        if (yxIsEmpty(array)) {
            Value none;
            none.type = m_type;
            return none;
        }
        // The class test must come before the numeric read below, so that text such as "Teal" is
        // refused and not read as a number.
        if (!isCorrectType(array)) {
            zero::wq::raiseFrameworkError("CannotCastIncompatibleTypes", {u"kortest.Shade"});
        }
        // The scalar is read as a double and rounded to the nearest whole number before the cast,
        // so 2.0 gives the Shade with value 2.
        return Value(m_type, static_cast<Shade>(std::lround(yxGetScalarAt(array, 0))), ValueFlags::Single);
    }
    std::vector<Value> toValueVector(yxArray_tag*) override { return {}; }
    Value toUnmanagedSequenceValue(yxArray_tag*) override { return {}; }
    Value toUnmanagedSetValue(yxArray_tag*) override { return {}; }
    char const* getHostClassName() const override { return "int32"; }
    bool isCorrectType(yxArray_tag* array) const override
    {
        // Double is accepted beside int32 because a plain number in a script is a double.
        return yxGetClassID(array) == yx::Int32 || yxGetClassID(array) == yx::Double;
    }
    zero::meta::Type getType() const override { return m_type; }

private:
    zero::meta::Type m_type;
};

// The text a call raised (what() of whatever it threw), or empty when it returned.
std::string raised(std::function<void()> const& call)
{
    // Only exceptions derived from std::exception are turned into text; anything else passes
    // through and fails the test. A call that returns gives an empty string, which cannot satisfy
    // mentions() for a non-empty part, so a missing error is noticed too.
    try {
        call();
    } catch (std::exception const& e) {
        return e.what();
    }
    return "";
}

::testing::AssertionResult mentions(std::string const& text, std::string const& part)
{
    if (text.find(part) != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" does not mention " << part;
}

// Joins a host session to the owner and collections of the base fixture, with a marshaler for the
// test enumeration registered for the length of one test. Tests bind a collection to a host
// object, call its methods through number() and call(), and compare the result with the collection
// read directly in C++. Arrays are counted at the start and at the end, so a test must release
// each one it creates.
class PrimitiveHostClasses : public PrimitiveTest {
protected:
    PrimitiveHostClasses()
    {
        zero::wq::registerFrameworkHostClasses();
        // Registration goes through static calls and is not tied to this fixture's lifetime, which
        // is why the destructor has to undo it.
        EXPECT_TRUE(zero::wq::MarshalerRegistrar::registerTypeMarshaler(shadeType, new ShadeMarshaler(shadeType)));
    }
    ~PrimitiveHostClasses() override
    {
        // RefusedCallsChangeNothing has already unregistered the type when it gets here, so this
        // call must cope with a type that has no marshaler.
        zero::wq::MarshalerRegistrar::unregisterTypeMarshaler(shadeType);
        // A destructor body runs before the members are destroyed, so the session is still alive
        // during this count, while the arrays local to the test body are already gone.
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    }

    // The collection's host object, bound as the library's collection getters
    // bind one: the owner holds a reference for the binding.
    Array bind(zero::AbstractOwnedCollection& collection, char const* className)
    {
        // announce reports through isNew whether it made a new host object. The check insists on
        // one, because the reference added below must be matched by exactly one binding.
        bool isNew = false;
        Array object(BindingRegistry::announce(&collection, makeInterned(className), isNew));
        EXPECT_TRUE(isNew);
        owner.addRef();
        return object;
    }

    // Calls `method` with one input and answers its single output as a number.
    double number(yxArray_tag* object, char const* method, yxArray_tag* input = nullptr)
    {
        // A null input means that no argument is passed at all. The list stays empty, as "size"
        // needs, and does not hold a null entry.
        std::vector<yxArray_tag*> inputs;
        if (input != nullptr) {
            inputs.push_back(input);
        }
        // The single output is owned here and destroyed on return, after the number has been read,
        // which keeps the live array count level.
        Array const result(session.callOn(object, method, inputs, 1).outputs.at(0));
        return yxGetScalarAt(result.get(), 0);
    }
    void call(yxArray_tag* object, char const* method, yxArray_tag* input)
    {
        // Zero outputs are requested, so there is no array to take over. The input still belongs
        // to the caller.
        session.callOn(object, method, {input}, 0);
    }
    static Array int32(double value) { return Array(yxCreateNumericScalar(yx::Int32, value)); }
    static Array real(double value) { return Array(yxCreateNumericScalar(yx::Double, value)); }

    // Members are initialized in declaration order, so this baseline is taken before the session
    // starts. Moving it below the session would count whatever arrays the session creates.
    std::size_t const arrays = yx::testing::liveArrayCount();
    obel::testing::HostSession session;
};

TEST_F(PrimitiveHostClasses, AScriptEditsAnIntegerSequence)
{
    int const before = ownerHandle->refCount.load();
    {
        // The inner block destroys the host object before the reference count is compared with its
        // earlier value.
        Array sequence = bind(owner.numbers(), "qd.zero.PrimitiveSequence");
        for (int value : {3, 1, 3}) {
            // The temporary array made by int32() lives until the end of this full expression, so
            // the pointer stays valid for the whole call.
            call(sequence.get(), "add", int32(value).get());
        }
        EXPECT_EQ(contentsOf(owner.numbers()), (Numbers{3, 1, 3})) << "duplicates stay in a list";
        EXPECT_EQ(number(sequence.get(), "size"), 3);
        // Positions in a script start at 1: position 2 of 3, 1, 3 is the C++ index 1 and holds 1.
        EXPECT_EQ(number(sequence.get(), "at", real(2).get()), 1);
        {
            // number() would read any numeric class as a double, so the output is fetched directly
            // to check its class.
            Array const at(session.callOn(sequence.get(), "at", {real(3).get()}, 1).outputs.at(0));
            EXPECT_TRUE(yxIsClass(at.get(), "int32")) << "converted by the Integer marshaler";
        }

        call(sequence.get(), "remove", int32(3).get());
        EXPECT_EQ(contentsOf(owner.numbers()), (Numbers{1, 3})) << "only the first equal value goes";
        // Removing a value that is not present is no error. The call returns normally and the list
        // stays 1, 3.
        call(sequence.get(), "remove", int32(7).get());
        EXPECT_EQ(contentsOf(owner.numbers()), (Numbers{1, 3}));
    }
    reports.clear(); // commit reports name the owner too
    EXPECT_EQ(ownerHandle->refCount.load(), before) << "dropping the object gives the owner's reference back";
}

TEST_F(PrimitiveHostClasses, AScriptEditsASetOfATestEnumeration)
{
    int const before = ownerHandle->refCount.load();
    {
        Array set = bind(owner.shadeSet(), "qd.zero.PrimitiveSet");
        // Teal is 2 and Umber is -4, so the script adds 2, -4, 2. The set ends up as -4, 2: the
        // repeat is dropped and the order follows the value, not the time of adding.
        for (Shade shade : {Shade::Teal, Shade::Umber, Shade::Teal}) {
            call(set.get(), "add", int32(static_cast<double>(shade)).get());
        }
        EXPECT_EQ(contentsOf(owner.shadeSet()), (Shades{Shade::Umber, Shade::Teal}));
        EXPECT_EQ(number(set.get(), "size"), 2);
        EXPECT_EQ(number(set.get(), "at", real(1).get()), -4) << "ascending, read through the collection";
        EXPECT_EQ(number(set.get(), "at", real(2).get()), 2);
        // The number 2 is converted to Teal by the registered marshaler before the set is
        // searched, which leaves Umber alone.
        call(set.get(), "remove", int32(2).get());
        EXPECT_EQ(contentsOf(owner.shadeSet()), Shades{Shade::Umber});
    }
    reports.clear();
    EXPECT_EQ(ownerHandle->refCount.load(), before);
}

TEST_F(PrimitiveHostClasses, RefusedCallsChangeNothing)
{
    // One element in each collection makes position 1 the only valid one, so 2 in the table is the
    // nearest position past the end.
    owner.shades().push_back(Shade::Amber);
    owner.numbers().push_back(5);
    Array shades = bind(owner.shades(), "qd.zero.PrimitiveSequence");
    Array numbers = bind(owner.numbers(), "qd.zero.PrimitiveSequence");
    Array empty(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    Array text(yxCreateString("Teal"));

    struct Case {
        char const* name;
        std::function<void()> call;
        char const* expected;
    };
    // The cases fall into three groups: a missing or unusable position, a missing or empty value,
    // and a value the marshaler cannot convert. The last entry shows that 1e12, far above the
    // int32 maximum of 2147483647, is refused and not cut down to fit.
    Case const cases[] = {
        {"position 0", [&] { number(shades.get(), "at", real(0).get()); }, "IndexOutOfBounds"},
        {"past the end", [&] { number(shades.get(), "at", real(2).get()); }, "IndexOutOfBounds"},
        {"not whole", [&] { number(shades.get(), "at", real(0.5).get()); }, "IndexOutOfBounds"},
        {"no position", [&] { session.callOn(shades.get(), "at", {}, 1); }, "IndexOutOfBounds"},
        {"no value", [&] { session.callOn(shades.get(), "add", {}, 0); }, "InvalidHandle"},
        {"empty value", [&] { call(shades.get(), "add", empty.get()); }, "InvalidValue"},
        {"text for a shade", [&] { call(shades.get(), "add", text.get()); }, "CannotCastIncompatibleTypes"},
        {"text for an integer", [&] { call(numbers.get(), "add", text.get()); }, "CannotCastIncompatibleTypes"},
        {"text removed", [&] { call(numbers.get(), "remove", text.get()); }, "CannotCastIncompatibleTypes"},
        {"a number too large", [&] { call(numbers.get(), "add", real(1e12).get()); }, "CannotCastIncompatibleTypes"},
    };
    // Both collections are compared after each case, so a partial edit is reported under the name
    // of the call that made it.
    for (Case const& c : cases) {
        EXPECT_TRUE(mentions(raised(c.call), c.expected)) << c.name;
        EXPECT_EQ(contentsOf(owner.shades()), Shades{Shade::Amber}) << c.name;
        EXPECT_EQ(contentsOf(owner.numbers()), Numbers{5}) << c.name;
    }

    // The objects were bound while the marshaler was still registered, and their calls fail from
    // here on. The marshaler is thus looked up when a method runs, not kept from the time of
    // binding.
    zero::wq::MarshalerRegistrar::unregisterTypeMarshaler(shadeType);
    EXPECT_TRUE(mentions(raised([&] { call(shades.get(), "add", int32(2).get()); }), "CannotCastIncompatibleTypes(Shade)"))
        << "a type without marshaler";
    EXPECT_TRUE(mentions(raised([&] { number(shades.get(), "at", real(1).get()); }), "CannotCastIncompatibleTypes"));
    EXPECT_EQ(number(shades.get(), "size"), 1) << "size needs no marshaler";
    EXPECT_EQ(contentsOf(owner.shades()), Shades{Shade::Amber});
}

TEST_F(PrimitiveHostClasses, TheFrameworkMarshalersReadAPrimitiveCollectionWhole)
{
    zero::wq::ValueMarshaler* integer = zero::wq::MarshalerRegistrar::getTypeMarshaler(integerType());
    ASSERT_NE(integer, nullptr);
    {
        // The result belongs to the caller, so it goes straight into an owning Array.
        Array const none(integer->fromCollection(owner.numbers()));
        EXPECT_TRUE(yxIsEmpty(none.get()));
    }
    for (int value : {4, -2, 4}) {
        owner.numbers().push_back(value);
    }
    {
        Array const row(integer->fromCollection(owner.numbers()));
        // Class and length are asserted, not merely expected, because the code below reads the
        // data as int32 and touches cells 0 to 2.
        ASSERT_TRUE(yxIsClass(row.get(), "int32"));
        ASSERT_EQ(yxGetNumberOfElements(row.get()), 3u);
        auto const* cells = static_cast<std::int32_t const*>(yxGetData(row.get()));
        EXPECT_EQ((Numbers{cells[0], cells[1], cells[2]}), (Numbers{4, -2, 4}));
    }

    owner.shadeSet().insert(Shade::Cobalt);
    for (zero::meta::Type const& other : {zero::meta::StandardTypes::integer(), zero::meta::StandardTypes::real(),
                                          zero::meta::StandardTypes::string()}) {
        zero::wq::ValueMarshaler* marshaler = zero::wq::MarshalerRegistrar::getTypeMarshaler(other);
        // Should the call return instead of raising, the Array wrapper frees the result, so the
        // test fails on the missing error alone and not on the array count as well.
        EXPECT_TRUE(mentions(raised([&] { Array(marshaler->fromCollection(owner.shadeSet())); }), "CannotCastIncompatibleTypes(Shade)"))
            << "a collection of another type";
    }
}

// A collection creator of the shape the package registers for an enumeration:
// a sequence for an ordered property (unique when the property is), else a set.
zero::AbstractOwnedCollection* createShadeCollection(zero::ModelElement const& owner,
                                                     zero::meta::Property const& property)
{
    // Only the order decides between the two kinds here. Uniqueness is not passed on separately:
    // the sequence finds it through the property it is given.
    if (property->isOrdered()) {
        return new ShadeSequence(zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), property.getImpl());
    }
    return new ShadeSet(zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), property.getImpl());
}

TEST_F(PrimitiveHostClasses, TheFrameworkBuildsACollectionThroughTheRegisteredCreator)
{
    zero::meta::MetaRegistry& registry = zero::meta::MetaRegistry::getInstance();
    zero::meta::Property const unorderedShades = makeProperty(shadeType, 4, false, ValueFlags::Set);
    // A type without a creator yields null and raises nothing, so callers have to test the result.
    EXPECT_EQ(registry.createCollection(ownerHandle, unorderedShades), nullptr) << "no creator registered yet";

    // The null third argument stands for the builder factory, and the next line reads it back as
    // null.
    registry.registerType(shadeType, &createShadeCollection, nullptr);
    EXPECT_EQ(registry.getBuilderFactory(shadeType), nullptr) << "an enumeration has no builder factory";

    // The property is marked unique, and the sequence built for it must report the same through
    // isUnique().
    std::unique_ptr<zero::AbstractOwnedCollection> unique
        = registry.createCollection(ownerHandle, makeProperty(shadeType, 5, true));
    auto* sequence = dynamic_cast<ShadeSequence*>(unique.get());
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->isUnique());
    EXPECT_TRUE(sequence->empty());
    // The collection must point at the very implementation object behind the handle, not at
    // another element.
    EXPECT_EQ(sequence->owner, ownerHandle.getImpl());
    EXPECT_NE(sequence->getGenericInterface(), nullptr);

    std::unique_ptr<zero::AbstractOwnedCollection> set = registry.createCollection(ownerHandle, unorderedShades);
    ASSERT_NE(dynamic_cast<ShadeSet*>(set.get()), nullptr);
    EXPECT_EQ(set->getCollectionProperty(), unorderedShades);

    // What the registry built is what a script edits.
    {
        // The block ends the host object while the collection it refers to is still held by the
        // unique_ptr outside.
        Array object = bind(*set, "qd.zero.PrimitiveSet");
        // The value 7 is Cobalt, which the check after the block finds in the set.
        call(object.get(), "add", int32(7).get());
        EXPECT_EQ(number(object.get(), "size"), 1);
    }
    EXPECT_EQ(contentsOf(static_cast<ShadeSet&>(*set)), Shades{Shade::Cobalt});

    zero::meta::Property const numbers = makeProperty(integerType(), 6);
    EXPECT_EQ(registry.createCollection(ownerHandle, numbers), nullptr) << "Integer has no creator";
}

} // namespace
} // namespace kor::test
