// The package's enumerations as host classes, used as a script uses them:
// members, construction, the hidden methods and the conversions from "any".

#include "binding/support/HostClass.hpp"
#include "binding/wq/Ctor.hpp"
#include "binding/wq/QD0EnumValueInfo.hpp"
#include "matrix/HostError.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "obel/OBXEnumInfo.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/wq/FrameworkError.hpp"
#include "support/EnumerationHost.hpp"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace binding_test;

struct Member {
    std::string name;
    std::int32_t value;
};

struct EnumerationRow {
    std::string className;
    std::vector<Member> members;
};

// Members stand in value order because the tests compare them by index. Values start at 1, so 0,
// which construction without inputs yields, belongs to no member.
std::vector<EnumerationRow> const enumerations = {
    {"vel.ActorGeneratorType", {{"Specified", 1}, {"Function", 2}}},
    {"vel.BehaviorModelType", {{"Flumoria", 1}, {"Zanthobex", 2}, {"Caskadeen", 3}, {"Marlivet", 4}}},
    {"vel.CoSimulationOption", {{"InModel", 1}, {"InSession", 2}, {"LocalSession", 3}, {"RemoteSession", 4}}},
    {"vel.SimulationMode", {{"Interpreted", 1}, {"Accelerated", 2}}},
};

class EnumerationClasses : public EnumerationHost {
protected:
    void SetUp() override
    {
        // The host has to exist before the enumerations can be registered with it.
        EnumerationHost::SetUp();
        registerEnumerations();
    }

    obel::OBXClass& hostClass(std::string const& name)
    {
        obel::OBXClass* found = session.findClass(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Looks a member up by name and returns the object its description keeps. The caller borrows
    // that pointer and must not wrap it in an Array, which would free it.
    yxArray_tag* member(std::string const& className, std::string const& name)
    {
        for (obel::OBXEnumInfo* value : hostClass(className).enumerationValues()) {
            if (name == value->getName()) {
                return value->getValueObject();
            }
        }
        ADD_FAILURE() << "no member " << name << " in " << className;
        return nullptr;
    }
    std::int32_t getValue(yxArray_tag* self)
    {
        obel::testing::CallResult const result = session.callOn(self, "getValue", {}, 1);
        EXPECT_EQ(result.outputCount, 1);
        // Array takes over the output so that the slot is released on return. The scalar is read
        // as a number and cast back to the 32-bit underlying type.
        Array const value(result.outputs.at(0));
        return static_cast<std::int32_t>(yxGetScalarAt(value.get(), 0));
    }
    std::u16string getText(yxArray_tag* self, std::string const& method)
    {
        // Asks for 0 outputs with a slot still offered: the method fills that slot and reports 1,
        // which is why outputs.at(0) can be read.
        obel::testing::CallResult const result = session.callOn(self, method, {}, 0);
        EXPECT_EQ(result.outputCount, 1) << "a count of 0 becomes 1";
        Array const value(result.outputs.at(0));
        return yxGetString_UTF16(value.get());
    }
};

TEST_F(EnumerationClasses, MembersInValueOrderWithTheirValues)
{
    for (EnumerationRow const& row : enumerations) {
        std::vector<obel::OBXEnumInfo*> const& values = hostClass(row.className).enumerationValues();
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(values.size(), row.members.size()) << row.className;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i]->getName(), row.members[i].name) << row.className;
            yxArray_tag* object = values[i]->getValueObject();
            EXPECT_TRUE(yxIsClass(object, row.className.c_str()));
            EXPECT_EQ(valuesOf(object), std::vector<std::int32_t>{row.members[i].value}) << row.members[i].name;
            EXPECT_TRUE(values[i]->isDestructible());
            EXPECT_FALSE(values[i]->isHidden());
            EXPECT_EQ(values[i]->getDescription(), nullptr);
        }
    }
}

TEST_F(EnumerationClasses, ClassAnswersAndDefinition)
{
    for (EnumerationRow const& row : enumerations) {
        obel::OBXClass& enumClass = hostClass(row.className);
        obel::OBXClassInfo const& info = *enumClass.getInfo();
        EXPECT_STREQ(info.getQualifiedName(), row.className.c_str());
        EXPECT_STREQ(info.getAlternateName(), row.className.c_str());
        // Position 4 skips the prefix "vel.", so "vel.SimulationMode" leaves "SimulationMode". The
        // string on the right makes this a comparison of text, not of pointers.
        EXPECT_EQ(info.getName(), row.className.substr(4));
        EXPECT_TRUE(info.isEnumeration());
        EXPECT_FALSE(info.isHandleClass());
        EXPECT_FALSE(info.isConstructedOnLoad());
        EXPECT_TRUE(info.isFactoryClass());
        ASSERT_EQ(enumClass.superclasses().size(), 1u);
        EXPECT_EQ(enumClass.superclasses()[0].str(), "int32");
        EXPECT_EQ(enumClass.superclassArguments(), (std::vector<std::array<int, 3>>{{0, 0, 1}}));
        EXPECT_EQ(enumClass.registrationFlags(), 2);

        obel::OBXMethodInfo* constructor = enumClass.findConstructor();
        ASSERT_NE(constructor, nullptr);
        // An enumeration's constructor carries the qualified class name, unlike the element
        // classes, whose constructor goes by the short name.
        EXPECT_STREQ(constructor->getName(), row.className.c_str());
        EXPECT_FALSE(constructor->isFirstArgDispatch());
        EXPECT_FALSE(constructor->isStatic());
        EXPECT_EQ(constructor->getDescription(), nullptr);
        EXPECT_EQ(constructor->getMethodSignature()->inputTypes()[0].str(), "any");
        EXPECT_EQ(constructor->getMethodSignature()->outputTypes()[0].str(), row.className);

        struct Hidden {
            char const* name;
            char const* output;
        };
        // Hidden means that isVisible is false; findMethod still returns the method, and scripts
        // can call it. The object is declared as the one input type, without an input name.
        for (Hidden const hidden : {Hidden{"getValue", "int32 scalar"}, Hidden{"getLiteral", "ObelFactoryString scalar"},
                                    Hidden{"getPublicIdentifier", "ObelFactoryString scalar"}}) {
            obel::OBXMethodInfo* method = enumClass.findMethod(hidden.name);
            ASSERT_NE(method, nullptr) << hidden.name;
            EXPECT_FALSE(method->isVisible()) << hidden.name;
            EXPECT_FALSE(method->isStatic()) << hidden.name;
            auto const& signature = *method->getMethodSignature();
            EXPECT_EQ(signature.outputTypes().at(0).str(), hidden.output);
            ASSERT_EQ(signature.inputTypes().size(), 1u);
            EXPECT_EQ(signature.inputTypes()[0].str(), row.className);
            EXPECT_TRUE(signature.inputNames().empty());
        }
    }
    // The text methods declare this output type, so the repository has to know it as a data type.
    EXPECT_TRUE(obel::OBXTypeRepository::isDataType(obel::internal::makeInterned("ObelFactoryString scalar")));
}

TEST_F(EnumerationClasses, HiddenMethodsOnMembers)
{
    struct Row {
        std::string className;
        std::string member;
        std::int32_t value;
    };
    for (Row const& row : {Row{"vel.CoSimulationOption", "RemoteSession", 4}, Row{"vel.SimulationMode", "Accelerated", 2},
                           Row{"vel.ActorGeneratorType", "Specified", 1}, Row{"vel.BehaviorModelType", "Caskadeen", 3}}) {
        yxArray_tag* self = member(row.className, row.member);
        // Widening character by character is enough because the member names are plain ASCII.
        std::u16string const name(row.member.begin(), row.member.end());
        EXPECT_EQ(getValue(self), row.value) << row.member;
        EXPECT_EQ(getText(self, "getLiteral"), name);
        EXPECT_EQ(getText(self, "getPublicIdentifier"), name) << "no public identifier: the name";
    }
}

TEST_F(EnumerationClasses, PublicIdentifierOfALiteralThatHasOne)
{
    // The literal belongs to a metamodel reached through a shared instance, so a changed
    // publicIdentifier would show up in later tests.
    qd::zero::meta::EnumLiteral const accelerated = MetaPackageKor_datamodel::getInstance()->m_SimulationMode_Accelerated;
    accelerated->publicIdentifier = u"sim.accelerated";
    // The destructor puts the literal back to having no identifier on every way out of the test, a
    // thrown exception included.
    struct Restore {
        qd::zero::meta::EnumLiteral literal;
        ~Restore() { literal->publicIdentifier = boost::none; }
    } const restore{accelerated};
    yxArray_tag* self = member("vel.SimulationMode", "Accelerated");
    // The class was registered in SetUp, before the identifier was set. Seeing it here means the
    // method reads the literal at call time and keeps no copy from registration.
    EXPECT_EQ(getText(self, "getPublicIdentifier"), u"sim.accelerated");
    EXPECT_EQ(getText(self, "getLiteral"), u"Accelerated");
}

TEST_F(EnumerationClasses, HiddenMethodsOnAnythingButAMemberSeeNoLiteral)
{
    // Three objects without a literal: no element at all, a value of the right class that matches
    // no member (7, where the members are 1 and 2), and an object of a different enumeration.
    Array const empty(omCreateOBELEmpty(obel::internal::makeInterned("vel.SimulationMode")));
    Array const unknownValue = objects("vel.SimulationMode", {7});
    Array const otherClass = objects("vel.CoSimulationOption", {2});
    for (yxArray_tag* self : {empty.get(), unknownValue.get(), otherClass.get()}) {
        // A value of the right class is returned even if no member has it, hence 7. The other
        // enumeration's object holds 2, which would be a valid number here, yet its class does not
        // match and the answer is 0.
        std::int32_t const value = self == unknownValue.get() ? 7 : 0;
        // The class is named in the call because dispatch on the CoSimulationOption object would
        // pick that class's own method.
        obel::testing::CallResult const result = session.call("vel.SimulationMode", "getValue", {self}, 1);
        Array const word(result.outputs.at(0));
        EXPECT_EQ(yxGetScalarAt(word.get(), 0), value);
        for (char const* method : {"getLiteral", "getPublicIdentifier"}) {
            obel::testing::CallResult const text = session.call("vel.SimulationMode", method, {self}, 1);
            Array const literal(text.outputs.at(0));
            EXPECT_EQ(yxGetString_UTF16(literal.get()), u"") << method;
        }
    }
}

TEST_F(EnumerationClasses, HiddenMethodsWriteNoSlotTheCallerDidNotOffer)
{
    yxArray_tag* self = member("vel.SimulationMode", "Accelerated");
    for (char const* method : {"getValue", "getLiteral", "getPublicIdentifier"}) {
        // Counted after the member's object exists, so any difference comes from the method call
        // alone.
        std::size_t const arrays = yx::testing::liveArrayCount();
        obel::testing::CallResult const result = session.callOn(self, method, {}, 0, false);
        EXPECT_TRUE(result.outputs.empty()) << method;
        // The count is set to 1 even though there was no slot to write; the caller learns how many
        // outputs exist without receiving one.
        EXPECT_EQ(result.outputCount, 1) << method;
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays) << method << ": no text made for nobody";
    }
}

TEST_F(EnumerationClasses, MemberObjectIsMadeOnce)
{
    obel::OBXEnumInfo* function = hostClass("vel.ActorGeneratorType").enumerationValues().at(1);
    yxArray_tag* first = function->getValueObject();
    // Taken after the first request, which may create the object. The second request has to return
    // the same pointer and leave the number of live arrays unchanged.
    std::size_t const arrays = yx::testing::liveArrayCount();
    EXPECT_EQ(function->getValueObject(), first);
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
}

TEST_F(EnumerationClasses, ConstructsFromAValueAnObjectOrNothing)
{
    Array const two(yxCreateNumericScalar(yx::Double, 2.0));
    Array const member = objects("vel.BehaviorModelType", {3});
    struct Row {
        std::vector<yxArray_tag*> inputs;
        std::int32_t value;
    };
    // The rows cover a double (2.0 becomes 2), an object of the same class (3 is carried over), no
    // input (0) and two inputs, where the first one counts and the result is 2, not 3.
    for (Row const& row : {Row{{two.get()}, 2}, Row{{member.get()}, 3}, Row{{}, 0}, Row{{two.get(), member.get()}, 2}}) {
        Array const made(session.construct("vel.BehaviorModelType", row.inputs));
        EXPECT_TRUE(yxIsClass(made.get(), "vel.BehaviorModelType"));
        EXPECT_EQ(valuesOf(made.get()), std::vector<std::int32_t>{row.value}) << row.inputs.size() << " inputs";
    }
}

TEST_F(EnumerationClasses, ConstructsFromTextThroughTheConversionOnly)
{
    Array const name = text(u"Accelerated");
    // The text exists before the count is taken, so the comparison after the refusal sees nothing
    // but arrays the failed construction left.
    std::size_t const arrays = yx::testing::liveArrayCount();
    try {
        Array const refused(session.construct("vel.SimulationMode", {name.get()}));
        ADD_FAILURE() << "the built-in int32 read text";
    } catch (matrix::HostError const& error) {
        EXPECT_EQ(error.key(), "InvalidConversion");
    }
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays) << "the refused object is gone";

    // Text becomes a member through the conversion registered from "any", not through the
    // constructor: the conversion turns "Accelerated" into something the constructor accepts, and
    // the result holds 2.
    obel::OBXTypeConversion* fromAny = obel::OBXTypeRepository::getConversion(
        obel::internal::makeInterned("any"), obel::internal::makeInterned("vel.SimulationMode"));
    ASSERT_NE(fromAny, nullptr);
    Array const converted(fromAny->convert(name.get()));
    Array const made(session.construct("vel.SimulationMode", {converted.get()}));
    EXPECT_EQ(valuesOf(made.get()), std::vector<std::int32_t>{2});
}

TEST_F(EnumerationClasses, ConversionsFromAnyIntoEachTargetAreReplacedNotStacked)
{
    obel::InternedName const any = obel::internal::makeInterned("any");
    std::vector<std::string> const targets = {"vel.SimulationMode", "vel.SimulationMode property",
                                              "vel.SimulationMode scalar"};
    // Raw pointers kept for comparison. They must not be dereferenced after the second
    // registration, which replaces the conversions they point to.
    std::vector<obel::OBXTypeConversion*> first;
    for (std::string const& target : targets) {
        first.push_back(obel::OBXTypeRepository::getConversion(any, obel::internal::makeInterned(target)));
        ASSERT_NE(first.back(), nullptr) << target;
    }
    // Registers the same enumeration a second time in the same package, so each of the three
    // targets gets a new conversion in place of the old.
    vel::wq::registerSimulationModeWrapper(package());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        obel::InternedName const target = obel::internal::makeInterned(targets[i]);
        obel::OBXTypeConversion* now = obel::OBXTypeRepository::getConversion(any, target);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, first[i]) << targets[i] << ": the earlier conversion was replaced";
        // One conversion per target: detaching it leaves none behind.
        std::unique_ptr<obel::OBXTypeConversion> const detached(obel::OBXTypeRepository::removeConversion(any, target));
        // If registration had stacked conversions, the older one would come to light once the
        // newer is detached.
        EXPECT_EQ(obel::OBXTypeRepository::getConversion(any, target), nullptr);
    }
    // The conversions of a new class description still turn text into its members.
    vel::wq::registerSimulationModeWrapper(package());
    Array const name = text(u"Interpreted");
    Array const converted(obel::OBXTypeRepository::getConversion(any, obel::internal::makeInterned(
                                                                          "vel.SimulationMode property"))
                              ->convert(name.get()));
    EXPECT_EQ(valuesOf(converted.get()), std::vector<std::int32_t>{1});
}

// A class under definition the test holds itself, so that one description
// can define several.
struct LooseClass {
    explicit LooseClass(std::string const& name, host_test::Journal& journal)
        : hostClass(obel::internal::makeInterned(name), host_test::inHostBlock<host_test::TestClassInfo>(name, journal),
                    nullptr)
    {
    }
    obel::OBXClass hostClass;
};

TEST_F(EnumerationClasses, DefiningTwiceDerivesTheUnderlyingTypeOnceAndDeclaresEverythingAgain)
{
    vel::wq::CoSimulationOptionWrapper description;
    // The name starts empty and is filled in by the first defineClass, which the assertion after
    // that call shows.
    EXPECT_TRUE(description.underlyingTypeName.empty());
    for (char const* name : {"loose.First", "loose.Second"}) {
        // The class goes away at the end of each turn while the description lives on, so the
        // second turn shows that the description can define a class after the first one is gone.
        LooseClass loose(name, journal);
        description.defineClass(&loose.hostClass, obel::OBXClient::host());
        EXPECT_EQ(description.underlyingTypeName, "int32");
        // Read what was declared without asking the test description for a definition.
        std::unique_ptr<obel::OBXIterator> const methods(loose.hostClass.findMethods(obel::internal::makeInterned(name)));
        // Looked up under "loose.First" or "loose.Second": the constructor takes the name of the
        // class being defined, not the enumeration's own name.
        EXPECT_NE(obel::obxiToMethod(methods->nextElement()), nullptr) << "the constructor, again";
        std::unique_ptr<obel::OBXIterator> const values(loose.hostClass.findMethods(obel::internal::makeInterned("getValue")));
        EXPECT_NE(obel::obxiToMethod(values->nextElement()), nullptr);
        EXPECT_EQ(loose.hostClass.superclasses().size(), 1u);
        EXPECT_EQ(loose.hostClass.enumerationValues().size(), 4u);
    }
    // A made-up name that no derivation would produce. Finding it as the superclass of the third
    // class proves that defineClass uses a name already present as it is.
    description.underlyingTypeName = "int32 kept";
    LooseClass third("loose.Third", journal);
    description.defineClass(&third.hostClass, obel::OBXClient::host());
    EXPECT_EQ(third.hostClass.superclasses().at(0).str(), "int32 kept") << "a derived name is not derived again";
}

TEST_F(EnumerationClasses, AFailedAllocationWhileDefiningHandsOverNoConstructor)
{
    vel::wq::SimulationModeWrapper description;
    LooseClass loose("loose.Failing", journal);
    // Armed after the description and the loose class are built, because their own allocations
    // would otherwise use up the one failure.
    ut::testing::failNextAllocation();
    EXPECT_THROW(description.defineClass(&loose.hostClass, obel::OBXClient::host()), std::bad_alloc);
    std::unique_ptr<obel::OBXIterator> const methods(loose.hostClass.findMethods(obel::internal::makeInterned("loose.Failing")));
    // An empty iterator shows that the constructor was not added to the class when its allocation
    // failed.
    EXPECT_EQ(methods->nextElement(), nullptr);
}

// The constructor's refusals: nothing runs and nothing is left behind.
TEST_F(EnumerationClasses, ConstructorRefusesABrokenSetUp)
{
    obel::OBXClass& enumClass = hostClass("vel.SimulationMode");
    // Plays the object under construction, which the constructor receives in output slot 0. Its
    // value 0 is checked again at the end to show that the refused calls left it alone.
    Array const target = objects("vel.SimulationMode", {0});
    yxArray_tag* slots[1] = {target.get()};
    int count = 1;
    std::size_t const arrays = yx::testing::liveArrayCount();

    // The second argument names the base type whose constructor should run. An unknown name is
    // found out when the constructor is invoked, not when it is created.
    qd::zero::wq::Ctor<vel::SimulationMode> unknownBase(&enumClass, "no.such.Type");
    EXPECT_THROW(unknownBase.invoke(nullptr, &count, slots, 0, nullptr), qd::zero::wq::MissingHostClass);

    // Gives the host a class "pkg.Plain" that exists but declares no constructor, so the lookup of
    // the base succeeds and the next step fails.
    addClass("Plain");
    qd::zero::wq::Ctor<vel::SimulationMode> baseWithoutConstructor(&enumClass, "pkg.Plain");
    EXPECT_THROW(baseWithoutConstructor.invoke(nullptr, &count, slots, 0, nullptr), std::logic_error);

    // With a valid base the remaining refusals can come from the output slots alone: first no slot
    // array, then a slot without an object in it.
    qd::zero::wq::Ctor<vel::SimulationMode> fine(&enumClass, "int32");
    EXPECT_THROW(fine.invoke(nullptr, &count, nullptr, 0, nullptr), std::invalid_argument);
    yxArray_tag* noObject[1] = {nullptr};
    EXPECT_THROW(fine.invoke(nullptr, &count, noObject, 0, nullptr), std::invalid_argument);
    EXPECT_EQ(noObject[0], nullptr);
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
    EXPECT_EQ(valuesOf(target.get()), std::vector<std::int32_t>{0});
}

// Starts from the bare host, with no enumeration registered, so that these tests can watch a
// registration happen.
class EnumerationRegistration : public EnumerationHost {};

TEST_F(EnumerationRegistration, AFailedAllocationRegistersNothing)
{
    // Fetched before the failure is armed, so that the failing allocation falls within the
    // registration itself.
    obel::OBXPackage* const velPackage = package();
    ut::testing::failNextAllocation();
    EXPECT_THROW(vel::wq::registerSimulationModeWrapper(velPackage), std::bad_alloc);
    EXPECT_EQ(session.findClass("vel.SimulationMode"), nullptr);
}

TEST_F(EnumerationRegistration, AMemberObjectThatCannotBeMadeIsNotKept)
{
    vel::wq::registerActorGeneratorTypeWrapper(package());
    obel::OBXClass* enumClass = session.findClass("vel.ActorGeneratorType");
    ASSERT_NE(enumClass, nullptr);
    // A member description of a class with no constructor: construction fails.
    obel::OBXClass* plain = addClass("Plain");
    // Ties a member description to the constructor-less class directly, without going through
    // registration, so that getValueObject fails while constructing the object.
    qd::zero::wq::QD0EnumValueInfo<vel::ActorGeneratorType> loose("Loose", plain, obel::OBXClient::host(), 1);
    std::size_t const arrays = yx::testing::liveArrayCount();
    EXPECT_THROW(loose.getValueObject(), matrix::HostError);
    // The cached pointer stays null after the failure, so the description holds no half-made
    // object.
    EXPECT_EQ(loose.valueObject, nullptr);
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays) << "the temporary scalar is gone";
}

} // namespace
