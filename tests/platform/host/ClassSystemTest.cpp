/*
 * Checks the host's class system: interned names, packages, classes, enumeration members, the
 * built-in int32 constructor and type conversions. Registration and definition are separate steps:
 * a package is initialized as it is registered, while a class is found by name at once and its
 * callback runs when its members are first needed. The host owns what it is given, so descriptions
 * and members are destroyed when replaced, refused or forgotten. The journal and the counters in
 * the small classes here make the order and number of those events visible.
 */
#include "matrix/HostError.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXEnumInfo.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace host_test;
using obel::internal::makeInterned;

using Array = yx::UniqueArray;

class ClassSystem : public HostFixture {
protected:
    // A list keeps its elements in place when more are added, and the getters hold references to
    // these counters. They belong to the fixture because a getter can live on after the test body
    // has ended.
    std::list<int> destroyedGetters;
};

TEST_F(ClassSystem, InternedNamesAreEqualForEqualTexts)
{
    // One name is put together at run time, so equality cannot come from two uses of the same
    // literal.
    EXPECT_EQ(makeInterned("vel.Actor"), makeInterned(std::string("vel.") + "Actor"));
    EXPECT_FALSE(makeInterned("vel.Actor") == makeInterned("vel.actor"));
    EXPECT_EQ(makeInterned(""), obel::InternedName());
    EXPECT_TRUE(obel::InternedName().empty());
}

TEST_F(ClassSystem, PackagesAreInitializedAfterRegistrationAndFoundByName)
{
    EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned("a")), nullptr);
    // The callback runs while the package is being initialized. Looking the name up from inside it
    // shows that the entry is already there, so initialization code can find its own package.
    obel::OBXPackage* a = obel::OBXPackage::addPackage(inHostBlock<TestPackageInfo>("a", journal, [&](obel::OBXPackage* p) {
        EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned("a")), p) << "registered before initialization";
    }));
    obel::OBXPackage* ab = a->addSubPackage(inHostBlock<TestPackageInfo>("b", journal));
    EXPECT_EQ(ab->qualifiedName(), makeInterned("a.b"));
    EXPECT_EQ(ab->parent(), a);
    EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned("a.b")), ab);
    EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned("b")), nullptr) << "a subpackage is only found by its qualified name";
    EXPECT_EQ(journal.events, (std::vector<std::string>{"initialized a", "initialized a.b"}));
}

// What a package base does for a dotted name: every missing ancestor is
// registered first, outermost first, and the package then joins its parent.
TEST_F(ClassSystem, MissingParentsAreRegisteredBeforeTheirChildren)
{
    // known is registered beforehand, qualified is the name under test, and initialized lists the
    // events that its registration alone must cause.
    struct Case {
        std::vector<std::string> known;
        std::string qualified;
        std::vector<std::string> initialized;
    };
    std::vector<Case> const cases = {
        {{}, "a.b.c", {"initialized a", "initialized a.b", "initialized a.b.c"}},
        {{"a"}, "a.b.c", {"initialized a.b", "initialized a.b.c"}},
        {{"a", "a.b"}, "a.b.c", {"initialized a.b.c"}},
        {{}, "top", {"initialized top"}},
    };
    // Registers a dotted name. For a.b.c the last dot splits off c and leaves the parent a.b; if
    // that is not there, the function calls itself for it, which in turn asks for a. The recursion
    // ends at a name without a dot. It is a std::function because a lambda held in an auto
    // variable cannot name itself in its own body.
    std::function<obel::OBXPackage*(std::string const&)> registerWithParents = [&](std::string const& qualified) {
        std::size_t const dot = qualified.rfind('.');
        std::string const own = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
        if (dot == std::string::npos) {
            return obel::OBXPackage::addPackage(inHostBlock<TestPackageInfo>(own, journal));
        }
        std::string const parentName = qualified.substr(0, dot);
        obel::OBXPackage* parent = obel::OBXPackage::getPackage(makeInterned(parentName));
        // An existing parent is left alone, since registering it again would initialize it a
        // second time.
        if (parent == nullptr) {
            registerWithParents(parentName);
            parent = obel::OBXPackage::getPackage(makeInterned(parentName));
        }
        return parent->addSubPackage(inHostBlock<TestPackageInfo>(own, journal));
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.qualified);
        for (std::string const& known : c.known) {
            registerWithParents(known);
        }
        // Drops the events of the known packages, so the comparison sees only the call under test.
        journal.events.clear();
        obel::OBXPackage* package = registerWithParents(c.qualified);
        EXPECT_EQ(package->qualifiedName(), makeInterned(c.qualified));
        EXPECT_EQ(journal.events, c.initialized);
        // The next case reuses these names and expects them to be free.
        obel::testing::forgetPackagesAndClasses();
        EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned(c.qualified)), nullptr);
    }
}

TEST_F(ClassSystem, ASecondRegistrationUnderATakenNameIsInitializedOnTheSamePackage)
{
    obel::OBXPackage* first = obel::OBXPackage::addPackage(inHostBlock<TestPackageInfo>("a", journal));
    obel::OBXPackage* second = obel::OBXPackage::addPackage(inHostBlock<TestPackageInfo>("a", journal));
    EXPECT_EQ(first, second);
    // Both descriptions stay with the one package: two initialized events now, and two more in the
    // journal when they are destroyed, which makes 4.
    EXPECT_EQ(first->infos().size(), 2u);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"initialized a", "initialized a"}));
    obel::testing::forgetPackagesAndClasses();
    EXPECT_EQ(journal.events.size(), 4u) << "the host destroys both descriptions";
}

TEST_F(ClassSystem, AClassIsFoundAtOnceAndDefinedOnFirstNeed)
{
    obel::OBXClass* added = addClass("Thing", [](obel::OBXClass* c) {
        c->addSuperclass(makeInterned("qd.zero.ModelElement"), 1, 0, 1);
        c->addMethod(new TestMethod("Thing", [](void*, int*, yxArray_tag**, int, yxArray_tag**) {}));
        c->addMethod(new TestMethod("run", [](void*, int*, yxArray_tag**, int, yxArray_tag**) {}));
    });
    obel::OBXClass* found = obel::OBXClass::getClass(makeInterned("pkg.Thing"));
    ASSERT_EQ(found, added);
    // isDefined, like the name and type queries after it, must not set off the definition; the
    // count of 0 below checks that.
    EXPECT_FALSE(found->isDefined());
    EXPECT_STREQ(found->getClassName(), "pkg.Thing");
    EXPECT_EQ(found->getDataType(), makeInterned("pkg.Thing"));
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "defined pkg.Thing"), 0);

    // Asking for the constructor needs the members, so this call runs the callback. The look-ups
    // after it use the result, and the count stays at 1.
    EXPECT_NE(found->findConstructor(), nullptr);
    EXPECT_TRUE(found->isDefined());
    EXPECT_TRUE(obel::classConformsTo(makeInterned("pkg.Thing"), makeInterned("qd.zero.ModelElement")));
    // The iterator belongs to the caller, the elements stay with the class, and a null element
    // marks the end.
    std::unique_ptr<obel::OBXIterator> members(found->getMemberIterator());
    EXPECT_STREQ(obel::obxiToMethod(members->nextElement())->getName(), "Thing") << "members keep their order";
    EXPECT_STREQ(obel::obxiToMethod(members->nextElement())->getName(), "run");
    EXPECT_EQ(members->nextElement(), nullptr);
    ASSERT_EQ(found->methods().size(), 2u);
    EXPECT_STREQ(found->methods()[1]->getName(), "run") << "the methods in the order they were added";
    EXPECT_TRUE(found->properties().empty());
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "defined pkg.Thing"), 1) << "defined once";
}

// An enumeration member that adds its name to a list when destroyed. It keeps a reference, so the
// list has to outlive the class that holds the member.
class Member final : public obel::OBXEnumInfo {
public:
    Member(std::string name, std::vector<std::string>& destroyed) : m_name(std::move(name)), m_destroyed(destroyed) {}
    ~Member() override { m_destroyed.push_back(m_name); }
    char const* getName() const override { return m_name.c_str(); }
    yxArray_tag* getValueObject() override { return nullptr; }

private:
    std::string m_name;
    std::vector<std::string>& m_destroyed;
};

TEST_F(ClassSystem, EnumerationValuesKeepTheirOrderAndGoWithTheClass)
{
    std::vector<std::string> destroyed;
    obel::OBXClass* c = addClass("Mode", [&](obel::OBXClass* hostClass) {
        hostClass->addSuperclass(makeInterned("int32"), 0, 0, 1);
        for (char const* name : {"Slow", "Fast", "Off"}) {
            hostClass->addEnumerationValue(new Member(name, destroyed));
        }
    }, false);
    std::vector<std::string> names;
    for (obel::OBXEnumInfo* value : c->enumerationValues()) {
        names.push_back(value->getName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Slow", "Fast", "Off"}));
    EXPECT_EQ(c->builtinBase(), makeInterned("int32"));
    // Destroys the members while the local list is still there to record them; left to a later
    // clean-up, they would write into a list that is gone.
    obel::testing::forgetPackagesAndClasses();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Off", "Fast", "Slow"})) << "members go in reverse order";
}

TEST_F(ClassSystem, AFailedDefinitionLeavesNothingAndIsTriedAgain)
{
    // The first run adds m and then throws, the second goes through. findMethod below is the need
    // that starts the second run, so a failed definition is not remembered as final.
    int attempts = 0;
    obel::OBXClass* c = addClass("Flaky", [&](obel::OBXClass* hostClass) {
        hostClass->addMethod(new TestMethod("m", [](void*, int*, yxArray_tag**, int, yxArray_tag**) {}));
        if (++attempts == 1) {
            throw std::runtime_error("not yet");
        }
    });
    EXPECT_THROW(c->ensureDefined(), std::runtime_error);
    EXPECT_FALSE(c->isDefined());
    EXPECT_NE(c->findMethod("m"), nullptr);
    EXPECT_EQ(attempts, 2);
}

// A getter that says when it goes.
class WatchedGetter final : public obel::factory::impl::Getter {
public:
    explicit WatchedGetter(int& destroyed) : m_destroyed(destroyed) {}
    ~WatchedGetter() override { ++m_destroyed; }
    obel::OBXValue get(obel::OBXInterface*) override { return 0; }
    char const* getTypeName() const override { return "double scalar"; }
    void releaseValue(void*, obel::OBXValue) override {}
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }

private:
    int& m_destroyed;
};

// The host owns a member from the call that offers it: one it fails to
// record goes with the failed definition, and the next need defines the
// class whole.
TEST_F(ClassSystem, AMemberTheHostFailsToRecordGoesWithTheFailedDefinition)
{
    // point names the step that is made to fail. The callback adds the method first: if that
    // fails, no property has been made yet and no getter is destroyed. If addProperty fails, the
    // property has already been handed over and its getter goes with it, hence 1.
    struct Case {
        char const* point;
        char const* className;
        int propertiesRefused;
    };
    for (Case const& failing : {Case{"OBXClass::addMethod", "MethodFails", 0}, Case{"OBXClass::addProperty", "PropertyFails", 1}}) {
        char const* point = failing.point;
        SCOPED_TRACE(point);
        // Lives as long as the class: its later definitions count here too.
        auto& gettersDestroyed = destroyedGetters.emplace_back(0);
        obel::OBXClass* c = addClass(failing.className, [&gettersDestroyed](obel::OBXClass* hostClass) {
            hostClass->addMethod(new TestMethod("m", [](void*, int*, yxArray_tag**, int, yxArray_tag**) {}));
            auto* property = new obel::factory::impl::PropertyImpl("p", 0, "");
            // The property takes over the getter, so counting destroyed getters tells when the
            // property itself is destroyed.
            property->getter = new WatchedGetter(gettersDestroyed);
            hostClass->addProperty(property);
        });
        // Taken after addClass, so that blocks belonging to the registered class are part of the
        // base count.
        std::size_t const blocks = ut::testing::liveAllocationCount();
        {
            qd::zero::testing::ScopedFailure const failure(point);
            EXPECT_THROW(c->ensureDefined(), qd::zero::testing::InjectedFailure);
        }
        EXPECT_FALSE(c->isDefined());
        EXPECT_EQ(ut::testing::liveAllocationCount(), blocks) << "no method description is left over";
        EXPECT_EQ(gettersDestroyed, failing.propertiesRefused) << "the refused property is destroyed";
        // methods() needs the members and so defines the class again, this time without the
        // failure. The checks above must come first, since this run makes new blocks and a new
        // getter.
        EXPECT_EQ(c->methods().size(), 1u);
        EXPECT_EQ(c->properties().size(), 1u);
        std::unique_ptr<obel::OBXIterator> const methods(c->findMethods(makeInterned("m")));
        EXPECT_NE(methods->nextElement(), nullptr);
        EXPECT_EQ(methods->nextElement(), nullptr) << "one method, seen once";
    }
}

TEST_F(ClassSystem, ATakenClassNameTakesTheNewDescription)
{
    obel::OBXClass* first = addClass("Twice");
    // Defined first, so that the check after the second registration shows a real change back to
    // undefined.
    first->ensureDefined();
    obel::OBXClass* second = addClass("Twice");
    EXPECT_EQ(first, second) << "objects of the class keep pointing at it";
    EXPECT_FALSE(second->isDefined()) << "defined again by the newcomer";
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "destroyed class pkg.Twice"), 1);
}

TEST_F(ClassSystem, AClassAndAPackageCannotShareAName)
{
    // The class takes pkg.Both, which is the qualified name that a subpackage Both of pkg would
    // get.
    addClass("Both");
    try {
        package()->addSubPackage(inHostBlock<TestPackageInfo>("Both", journal));
        ADD_FAILURE() << "registered";
    } catch (matrix::HostError const& e) {
        EXPECT_EQ(e.key(), "NameAlreadyDefined");
        EXPECT_EQ(e.arguments(), std::vector<std::u16string>{u"pkg.Both"});
    }
    EXPECT_EQ(obel::OBXPackage::getPackage(makeInterned("pkg.Both")), nullptr);
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "destroyed package Both"), 1)
        << "the refused description is destroyed";
}

// The host's int32: its constructor comes first among the methods of that
// name and stores the input's 32-bit value.
TEST_F(ClassSystem, TheInt32ConstructorStoresTheInputsValue)
{
    obel::OBXClass* int32 = obel::OBXClass::getClass(makeInterned("int32"));
    ASSERT_NE(int32, nullptr);
    std::unique_ptr<obel::OBXIterator> methods(int32->findMethods(makeInterned("int32")));
    obel::OBXMethodInfo* constructor = obel::obxiToMethod(methods->nextElement());
    ASSERT_NE(constructor, nullptr);
    EXPECT_STREQ(constructor->getName(), "int32");

    struct Case {
        char const* name;
        yxArray_tag* input;
        std::int32_t value;
    };
    // The inputs are made with the table, and each is handed to a UniqueArray in its turn. 2.6
    // rounds to 3, -1e20 is held at INT32_MIN, and an empty input gives 0.
    std::vector<Case> const cases = {
        {"double rounds", yxCreateNumericScalar(yx::Double, 2.6), 3},
        {"double saturates", yxCreateNumericScalar(yx::Double, -1e20), INT32_MIN},
        {"int32", yxCreateNumericScalar(yx::Int32, 41), 41},
        {"logical", yxCreateNumericScalar(yx::Logical, 1), 1},
        {"empty", yxCreateNumericMatrix(0, 0, yx::Double, yx::Real), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Array input(c.input);
        // Starts as null; the constructor puts a new array here that the caller owns, and result
        // takes it over.
        yxArray_tag* outputs[1] = {nullptr};
        yxArray_tag* inputs[1] = {input.get()};
        int count = 1;
        constructor->invoke(nullptr, &count, outputs, 1, inputs);
        Array result(outputs[0]);
        EXPECT_TRUE(yxIsClass(result.get(), "int32"));
        EXPECT_EQ(yxGetScalarAt(result.get(), 0), c.value);
    }

    Array text(yxCreateString("3"));
    yxArray_tag* outputs[1] = {nullptr};
    yxArray_tag* inputs[1] = {text.get()};
    int count = 1;
    EXPECT_THROW(constructor->invoke(nullptr, &count, outputs, 1, inputs), matrix::HostError) << "text is refused";
    // A refused input leaves the output slot null, so there is no array to free after the throw.
    EXPECT_EQ(outputs[0], nullptr);
}

// A conversion that makes a 1 x 1 int32 of the text's length, and counts its own destruction.
class LengthConversion : public obel::OBXTypeConversion {
public:
    explicit LengthConversion(int& destroyed) : m_destroyed(destroyed) {}
    ~LengthConversion() override { ++m_destroyed; }
    yxArray_tag* convert(yxArray_tag const* input) override
    {
        return yxCreateNumericScalar(yx::Int32, static_cast<double>(yxGetString_UTF16(input).size()));
    }

private:
    int& m_destroyed;
};

TEST_F(ClassSystem, ConversionsAreRegisteredReplacedAndDetached)
{
    obel::InternedName const any = makeInterned("any");
    obel::InternedName const target = makeInterned("pkg.Length");
    int destroyed = 0;
    EXPECT_EQ(obel::OBXTypeRepository::getConversion(any, target), nullptr);

    // From addConversion on, the repository owns the object. first may be used until another
    // conversion is registered for the pair, which destroys it.
    auto* first = new LengthConversion(destroyed);
    obel::OBXTypeRepository::addConversion(any, target, first);
    EXPECT_EQ(obel::OBXTypeRepository::getConversion(any, target), first);
    EXPECT_EQ(obel::OBXTypeRepository::getConversion(target, any), nullptr) << "a pair has a direction";

    Array text(yxCreateString("four"));
    Array converted(first->convert(text.get()));
    EXPECT_EQ(yxGetScalarAt(converted.get(), 0), 4);

    auto* second = new LengthConversion(destroyed);
    obel::OBXTypeRepository::addConversion(any, target, second);
    EXPECT_EQ(destroyed, 1) << "the replaced conversion is the repository's to destroy";
    EXPECT_EQ(obel::OBXTypeRepository::getConversion(any, target), second);

    // Hands ownership back, which is why the test deletes the object itself and the count goes
    // from 1 to 2 only then.
    obel::OBXTypeConversion* detached = obel::OBXTypeRepository::removeConversion(any, target);
    EXPECT_EQ(detached, second);
    EXPECT_EQ(destroyed, 1) << "detached, not destroyed";
    EXPECT_EQ(obel::OBXTypeRepository::getConversion(any, target), nullptr);
    EXPECT_EQ(obel::OBXTypeRepository::removeConversion(any, target), nullptr);
    delete detached;
    EXPECT_EQ(destroyed, 2);
}

} // namespace
