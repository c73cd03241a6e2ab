// The package's element classes as the host defines them: superclass,
// constructor, properties in declaration order with their types, and methods
// with their signatures.

#include "obel/OBXClass.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "support/PackageHost.hpp"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

namespace {

using namespace binding_test;

// What the host should report for one method. For an instance method inputTypes starts with the
// object itself, and optionalInputs counts how many of the listed inputs a caller may leave out.
struct Method {
    std::string name;
    std::vector<std::string> inputNames;
    std::vector<std::string> inputTypes;
    std::vector<std::string> outputTypes;
    int optionalInputs;
    bool isStatic;
};

// Both lists are compared position by position, so a row has to follow the order in which the
// class declares its members.
struct ClassRow {
    std::string name;
    std::vector<std::pair<std::string, std::string>> properties; // name, declared type
    std::vector<Method> methods;                                   // after the constructor
};

// The constructor goes by the short name but returns the qualified class, for example "Actor" and
// "vel.Actor". Of its three inputs the model is required, which leaves 2 optional.
Method constructorOf(std::string const& shortName, std::string const& className)
{
    return {shortName, {"model", "opt_init", "opt_uuid"}, {"qd.zero.Model", "any", "any"}, {className}, 2, false};
}

// Must stay above `classes`, which copies it: objects at namespace scope in one file are
// initialized in the order of their definitions.
Method const staticMetaClass{"StaticMetaClass", {}, {}, {"qd.zero.meta.Class"}, 0, true};

// The types are the declared names as the host prints them. The two createInto methods declare
// three inputs with 2 optional, so the owner alone is a complete call, and they declare no input
// names.
std::vector<ClassRow> const classes = {
    {"Actor",
     {{"type", "ObelFactoryString scalar"},
      {"birthTime", "double scalar"},
      {"lifespan", "double scalar"},
      {"parent", "vel.Actor"},
      {"pose", "vel.Variable"},
      {"selfBehavior", "vel.Behavior"},
      {"isComposite", "logical scalar"},
      {"attributes", "qd.zero.Set"},
      {"inhabitants", "qd.zero.Set"},
      {"scenarios", "qd.zero.Set"},
      {"actorGenerators", "qd.zero.Set"}},
     {{"createIntoAttributes", {}, {"vel.Actor", "any", "char"}, {"vel.Variable"}, 2, false}, staticMetaClass}},
    {"ActorGenerator",
     {{"name", "ObelFactoryString scalar"},
      {"type", "vel.ActorGeneratorType"},
      {"functionName", "ObelFactoryString scalar"},
      {"specifiedActors", "qd.zero.Set"}},
     {staticMetaClass}},
    {"Behavior",
     {{"type", "vel.BehaviorType"}, {"parameters", "qd.zero.Set"}},
     {{"createIntoParameters", {}, {"vel.Behavior", "any", "char"}, {"vel.Variable"}, 2, false}, staticMetaClass}},
    {"BehaviorType",
     {{"type", "ObelFactoryString scalar"},
      {"modelType", "vel.BehaviorModelType"},
      {"artifactLocation", "ObelFactoryString scalar"},
      {"simulationMode", "vel.SimulationMode"},
      {"coSimulationOption", "vel.CoSimulationOption"}},
     {staticMetaClass}},
    {"ScenarioDescriptor",
     {{"world", "vel.Actor"}, {"simulationSettings", "vel.SimulationSettings"}},
     {staticMetaClass}},
    {"SimulationSettings",
     {{"synchronizationPeriod", "double scalar"}, {"stopTime", "double scalar"}},
     {staticMetaClass}},
    {"Variable",
     {{"name", "ObelFactoryString scalar"},
      {"dataType", "ObelFactoryString scalar"},
      {"busObjLocation", "ObelFactoryString scalar"},
      {"value", "ObelFactoryString scalar"},
      {"dimensions", "qd.zero.PrimitiveSet"}},
     {staticMetaClass}},
};

// Turns interned names into plain strings so that whole lists can be compared with the expected
// ones and printed when they differ.
std::vector<std::string> names(std::vector<obel::InternedName> const& interned)
{
    std::vector<std::string> texts;
    for (obel::InternedName const& name : interned) {
        texts.push_back(name.str());
    }
    return texts;
}

void expectMethod(obel::OBXMethodInfo const& method, Method const& expected)
{
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(method.getName(), expected.name);
    obel::OBXMethodSignature const* signature = method.getMethodSignature();
    // A fatal failure here returns from this helper alone; the caller goes on with the next
    // method.
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->inputNames(), expected.inputNames);
    EXPECT_EQ(names(signature->inputTypes()), expected.inputTypes);
    EXPECT_EQ(names(signature->outputTypes()), expected.outputTypes);
    EXPECT_EQ(signature->numOptionalInputs(), expected.optionalInputs);
    EXPECT_EQ(method.isStatic(), expected.isStatic);
    // In these classes the static methods are exactly the ones that override all signatures, so
    // one expected flag covers both answers.
    EXPECT_EQ(method.doesMethodOverrideAllSignatures(), expected.isStatic);
}

class ElementClasses : public PackageHost {};

TEST_F(ElementClasses, EachClassDeclaresItsSuperclassConstructorPropertiesAndMethods)
{
    for (ClassRow const& row : classes) {
        SCOPED_TRACE(row.name);
        std::string const qualified = "vel." + row.name;
        obel::OBXClass* hostClass = session.findClass(qualified);
        ASSERT_NE(hostClass, nullptr);
        EXPECT_EQ(names(hostClass->superclasses()), std::vector<std::string>{"qd.zero.ModelElement"});
        // One entry for the one superclass. The enumeration classes, which derive from int32, are
        // expected to have {0, 0, 1} here.
        EXPECT_EQ(hostClass->superclassArguments(), (std::vector<std::array<int, 3>>{{1, 0, 1}}));
        EXPECT_EQ(hostClass->registrationFlags(), 2);
        EXPECT_TRUE(hostClass->getInfo()->isHandleClass());
        EXPECT_FALSE(hostClass->getInfo()->isAbstract());
        EXPECT_STREQ(hostClass->getInfo()->getName(), row.name.c_str());

        std::vector<std::pair<std::string, std::string>> properties;
        for (obel::OBXPropInfo* property : hostClass->properties()) {
            properties.emplace_back(property->getName(), property->getTypeName());
        }
        EXPECT_EQ(properties, row.properties);

        std::vector<obel::OBXMethodInfo*> const& methods = hostClass->methods();
        // One more than the row lists, because the constructor comes first. The check has to be
        // fatal, since the lines below index methods[0] and methods[i + 1].
        ASSERT_EQ(methods.size(), row.methods.size() + 1);
        expectMethod(*methods[0], constructorOf(row.name, qualified));
        // Compares pointers: the lookup has to return the very entry that leads the method list.
        EXPECT_EQ(hostClass->findConstructor(), methods[0]);
        for (std::size_t i = 0; i < row.methods.size(); ++i) {
            expectMethod(*methods[i + 1], row.methods[i]);
        }
    }
}

} // namespace
