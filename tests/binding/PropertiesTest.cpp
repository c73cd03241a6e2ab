// Reading and writing the element classes' properties from a script: each
// value kind both ways, the refused inputs (which leave the stored value
// alone), elements and collections bound once, proxies.

#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "support/PackageHost.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace binding_test;
using obel::internal::makeInterned;

// Each case constructs elements through the host session, writes or reads a property there, and
// compares the outcome with the C++ element behind the same host object. Scalars cross as raw
// words (setWord, getWord), other values as arrays (set, get); refused arrays are mostly passed as
// the word of their address. The fixture's model has to exist before an element is constructed.
// Where reference counts are compared, the arrays are reset by hand, because a host object holds
// its element until its last array is gone.
obel::OBXValue wordOf(yxArray_tag const* array)
{
    return static_cast<obel::OBXValue>(reinterpret_cast<std::uintptr_t>(array));
}

// Copies the first int32 behind an enumeration object. The object must hold at least one value;
// nothing here checks for an empty one.
std::int32_t enumerationValueOf(yxArray_tag const* object)
{
    std::int32_t value = 0;
    std::memcpy(&value, yxGetData(omGetUnderlyingArray(object)), sizeof value);
    return value;
}

class Properties : public PackageHost {
protected:
    // Builds a member object from its number, for example 2 in "vel.SimulationMode" for
    // Accelerated. The 1 x 1 matrix must be Int32, since exactly four bytes are copied into it; it
    // is released on return, and the result is an array of its own.
    Array member(char const* className, std::int32_t value)
    {
        Array matrix(yxCreateNumericMatrix(1, 1, yx::Int32, yx::Real));
        std::memcpy(yxGetData(matrix.get()), &value, sizeof value);
        return Array(omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned(className), matrix.get()));
    }
};

TEST_F(Properties, RealValuesCrossAsTheirBitsNaNIncluded)
{
    Array settings = construct("vel.SimulationSettings");
    // NaN comes last on purpose: the check after the loop expects the element to hold it still.
    for (double value : {2.5, -0.0, std::nan("")}) {
        session.setWord(settings.get(), "stopTime", std::bit_cast<obel::OBXValue>(value));
        double const read = std::bit_cast<double>(session.getWord(settings.get(), "stopTime"));
        // Compares bits, not doubles: -0.0 equals 0.0, so a lost sign would go unnoticed, and NaN
        // equals nothing, so even a correct round trip would fail.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value));
    }
    EXPECT_TRUE(std::isnan(elementOf<vel::SimulationSettings>(settings.get())->getStopTime()));
}

TEST_F(Properties, ALogicalIsTrueForAnyWordButZeroAndReadsAsExactlyOne)
{
    Array actor = construct("vel.Actor");
    // Zero stands between two non-zero words, so every write changes the stored flag. The words 7,
    // 0 and all ones read back as 1, 0 and 1.
    for (obel::OBXValue word : {obel::OBXValue(7), obel::OBXValue(0), ~obel::OBXValue(0)}) {
        session.setWord(actor.get(), "isComposite", word);
        EXPECT_EQ(session.getWord(actor.get(), "isComposite"), word != 0 ? 1u : 0u);
        EXPECT_EQ(elementOf<vel::Actor>(actor.get())->getIsComposite(), word != 0);
    }
}

TEST_F(Properties, TextCrossesWholeZeroCodeUnitsIncluded)
{
    Array variable = construct("vel.Variable");
    // The length is given because a string built from the pointer alone would end at the embedded
    // zero and hold just "a".
    std::u16string const withZero(u"a\0b", 3);
    Array value = text(withZero);
    session.set(variable.get(), "value", value.get());
    EXPECT_EQ(elementOf<vel::Variable>(variable.get())->getValue(), withZero);
    Array read(session.get(variable.get(), "value"));
    EXPECT_EQ(std::u16string(yxGetString_UTF16(read.get())), withZero);
}

TEST_F(Properties, EnumerationsAreSetFromMembersAndTextAndReadAsMembers)
{
    Array type = construct("vel.BehaviorType");
    // Text goes in and a member object comes out: the name "Caskadeen" is stored as the member
    // with the value 3.
    Array caskadeen = text(u"Caskadeen");
    session.set(type.get(), "modelType", caskadeen.get());
    Array read(session.get(type.get(), "modelType"));
    EXPECT_TRUE(yxIsClass(read.get(), "vel.BehaviorModelType"));
    EXPECT_EQ(enumerationValueOf(read.get()), 3);

    // The second way in: an object of the enumeration class, whose number 2 arrives as
    // Accelerated.
    Array accelerated = member("vel.SimulationMode", 2);
    session.set(type.get(), "simulationMode", accelerated.get());
    EXPECT_EQ(elementOf<vel::BehaviorType>(type.get())->getSimulationMode(), vel::SimulationMode::Accelerated);
}

TEST_F(Properties, AnEnumerationSetterRefusesWhatIsNoMemberOfItsClass)
{
    Array type = construct("vel.BehaviorType");
    // The value 4, Marlivet, is stored first. The refused inputs below carry at most a 2, so one
    // that got through would show as a change.
    Array marlivet = member("vel.BehaviorModelType", 4);
    session.set(type.get(), "modelType", marlivet.get());
    Array empty(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    // Has the right class but no element, so a check of the class alone would let it pass.
    Array emptyMember(omCreateOBELEmpty(makeInterned("vel.BehaviorModelType")));
    Array numeric = number(2);
    Array otherEnumeration = member("vel.SimulationMode", 2);
    // An object of the class that holds no int32 values.
    int native = 0;
    bool isNew = false;
    Array noValues(obel::factory::basic::BindingRegistry::announce(&native, makeInterned("vel.BehaviorModelType"), isNew));
    // Five reasons to refuse: no class and no element, the right class without an element, a plain
    // number, a member of another enumeration, and the right class without int32 values.
    for (yxArray_tag* input : {empty.get(), emptyMember.get(), numeric.get(), otherEnumeration.get(), noValues.get()}) {
        try {
            session.setWord(type.get(), "modelType", wordOf(input));
            ADD_FAILURE() << "accepted";
        } catch (foundation::core::except::IMsgIDException const& raised) {
            EXPECT_EQ(raised.GetID(), "qd0:messages:CannotCastIncompatibleTypes");
            // The text has to name the class that was expected, not just report a failed cast.
            EXPECT_NE(std::u16string(raised.GetUnicodeMessageTxt()).find(u"vel.BehaviorModelType"), std::u16string::npos);
        }
        EXPECT_EQ(elementOf<vel::BehaviorType>(type.get())->getModelType(), vel::BehaviorModelType::Marlivet)
            << "the stored value stays";
    }
}

TEST_F(Properties, AnElementPropertyTakesAnObjectOfItsClassOrAnEmptyArray)
{
    Array behavior = construct("vel.Behavior");
    Array type = construct("vel.BehaviorType");
    // A handle to the element itself, kept so that later checks can tell whether the property
    // still refers to this very element.
    vel::BehaviorType const typeElement = elementOf<vel::BehaviorType>(type.get());
    session.set(behavior.get(), "type", type.get());
    EXPECT_TRUE(elementOf<vel::Behavior>(behavior.get())->getType() == typeElement);

    Array settings = construct("vel.SimulationSettings");
    Array numeric = number(1);
    // Text is a valid input for an enumeration property but not for an element property, even when
    // it spells the property's name.
    Array words = text(u"type");
    for (yxArray_tag* input : {settings.get(), numeric.get(), words.get()}) {
        expectMessage("CannotCastIncompatibleTypes", [&] { session.setWord(behavior.get(), "type", wordOf(input)); });
        EXPECT_TRUE(elementOf<vel::Behavior>(behavior.get())->getType() == typeElement) << "the reference stays";
    }

    // The same 0 x 0 double array that an enumeration setter refuses is what clears a reference.
    Array empty(yxCreateNumericMatrix(0, 0, yx::Double, yx::Real));
    session.set(behavior.get(), "type", empty.get());
    EXPECT_FALSE(elementOf<vel::Behavior>(behavior.get())->hasType()) << "only an empty array clears";
    // An unset reference still reads as an array of its class, only with no elements, so a script
    // can ask for its class without a special case.
    Array none(session.get(behavior.get(), "type"));
    EXPECT_TRUE(yxIsClass(none.get(), "vel.BehaviorType"));
    EXPECT_EQ(yxGetNumberOfElements(none.get()), 0u);
}

TEST_F(Properties, AnElementHandedOutAgainIsTheSameObjectWithOneBindingReference)
{
    Array behavior = construct("vel.Behavior");
    // Created in C++, not through the session, so that no host object is bound to it yet and the
    // first read is what binds it.
    vel::BehaviorType const type = vel::BehaviorType::create(theModel(), qd::zero::generateNewUuid());
    elementOf<vel::Behavior>(behavior.get())->setType(type);
    // Taken after setType, so the baseline already includes whatever the behavior holds. From here
    // the count goes up by one at the first read, stays there at the second, and drops back after
    // both resets.
    int const unbound = type->refCount.load();
    Array first(session.get(behavior.get(), "type"));
    EXPECT_EQ(type->refCount.load(), unbound + 1);
    Array second(session.get(behavior.get(), "type"));
    EXPECT_EQ(type->refCount.load(), unbound + 1) << "bound once";
    // The two arrays are separate handles; it is the object in their first element that has to be
    // the same.
    EXPECT_EQ(omGetArrayElement(first.get(), 0), omGetArrayElement(second.get(), 0));
    first.reset();
    second.reset();
    EXPECT_EQ(type->refCount.load(), unbound) << "releaseInstance drops the one reference";
}

// A collection property, the class that owns it and the framework class its value must have in the
// host.
struct CollectionRow {
    char const* className;
    char const* property;
    char const* hostClass;
};

TEST_F(Properties, CollectionsAreBoundOnceAsTheirFrameworkClassAndCannotBeWritten)
{
    for (CollectionRow const& row : {CollectionRow{"vel.Actor", "attributes", "qd.zero.Map"},
                                     CollectionRow{"vel.Actor", "inhabitants", "qd.zero.Sequence"},
                                     CollectionRow{"vel.ActorGenerator", "specifiedActors", "qd.zero.Sequence"},
                                     CollectionRow{"vel.Behavior", "parameters", "qd.zero.Map"},
                                     CollectionRow{"vel.Variable", "dimensions", "qd.zero.PrimitiveSequence"}}) {
        SCOPED_TRACE(row.property);
        Array owner = construct(row.className);
        // Read as the common base, so one line serves every owner class. The temporary handle is
        // gone before the count is taken and does not raise the baseline.
        qd::zero::ModelElementImpl const* element = elementOf<qd::zero::ModelElement>(owner.get()).getImpl();
        int const before = element->refCount.load();
        Array first(session.get(owner.get(), row.property));
        EXPECT_TRUE(yxIsClass(first.get(), row.hostClass));
        // A collection's object must not outlive the element the collection belongs to, so the
        // reference is counted at the owner: one for the first read, none for the second, given
        // back after both resets.
        EXPECT_EQ(element->refCount.load(), before + 1) << "the owner holds for the collection's object";
        Array second(session.get(owner.get(), row.property));
        EXPECT_EQ(element->refCount.load(), before + 1);
        // Writes back the very object just read. Its class fits, so the refusal can only come from
        // the property being read-only.
        expectHostError("PropertyReadOnly", [&] { session.set(owner.get(), row.property, first.get()); });
        first.reset();
        second.reset();
        EXPECT_EQ(element->refCount.load(), before);
    }
}

TEST_F(Properties, AProxyKeepsItsStoredValuesReadableAndItsCollectionsClosed)
{
    Array behavior = construct("vel.Behavior");
    vel::Behavior const element = elementOf<vel::Behavior>(behavior.get());
    makeProxy(element);
    // Asking for the collection is already refused, though nothing is written. The Array would
    // release the result if the read did return one.
    expectMessage("CannotModifyProxy", [&] { Array(session.get(behavior.get(), "parameters")); });
    // The reference of a proxy stays readable; none was set, so it reads as an empty array.
    Array none(session.get(behavior.get(), "type"));
    EXPECT_EQ(yxGetNumberOfElements(none.get()), 0u);
    Array type = construct("vel.BehaviorType");
    expectMessage("CannotModifyProxy", [&] { session.set(behavior.get(), "type", type.get()); });
}

TEST_F(Properties, ADestroyedElementIsNoUsableSelf)
{
    Array settings = construct("vel.SimulationSettings");
    {
        qd::zero::Transaction transaction = theModel()->beginTransaction(false);
        elementOf<vel::SimulationSettings>(settings.get())->destroy();
        transaction.commit();
    }
    // The host object still exists, but its element is destroyed, so reading is refused just like
    // writing.
    expectHostError("InvalidHandle", [&] { session.getWord(settings.get(), "stopTime"); });
    expectHostError("InvalidHandle", [&] { session.setWord(settings.get(), "stopTime", 0); });
}

TEST_F(Properties, AnElementThatOutlivedItsModelReadsButCannotBeChanged)
{
    // The released number passes to the struct, while the struct itself stays a temporary that
    // lives until the construction has returned.
    Array settings = construct("vel.SimulationSettings", {initialValues({{"stopTime", number(2.5).release()}}).get()});
    // Lets go of the model's only array in the test; from here on just the settings object is
    // held.
    model.reset();
    ASSERT_FALSE(elementOf<vel::SimulationSettings>(settings.get())->getModel()) << "the model went with its object";
    EXPECT_EQ(std::bit_cast<double>(session.getWord(settings.get(), "stopTime")), 2.5);
    // The word 0 would store 0.0, so the last check, which expects 2.5, shows that the refused
    // write had no effect.
    expectHostError("InvalidHandle", [&] { session.setWord(settings.get(), "stopTime", 0); });
    Array period = number(1);
    // The array-valued setter has to refuse just as the word-valued one does.
    expectHostError("InvalidHandle", [&] { session.set(settings.get(), "synchronizationPeriod", period.get()); });
    EXPECT_EQ(elementOf<vel::SimulationSettings>(settings.get())->getStopTime(), 2.5);
}

} // namespace
