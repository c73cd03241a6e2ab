// The answers every description of the binding gives the host and the flag
// words of its generic methods.

#include "binding/factory/ObelFactoryClassInfo.hpp"
#include "binding/factory/impl/MethodImpl.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "support/HostFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace host_test;
using obel::factory::ObelFactoryClassInfo;
using obel::factory::impl::Invoker;
using obel::factory::impl::MethodImpl;

// Fills in a handful of virtuals with neutral bodies, so that the remaining answers in these tests
// come from ObelFactoryClassInfo itself. Adding an override here would take that query's default
// out of the test.
class PlainDescription : public ObelFactoryClassInfo {
public:
    explicit PlainDescription(int connectivity = 0)
        : ObelFactoryClassInfo("Plain", "pkg.Plain"), m_connectivity(connectivity)
    {
    }
    void defineClass(obel::OBXClass*, obel::OBXClient*) override {}
    void* getClassHook() override { return nullptr; }
    void releaseInstance(void*) override {}
    bool isHandleClass() const override { return true; }
    // Passed in through the constructor so that the leaf test can run the same class over several
    // connectivity words.
    int getConnectivity() const override { return m_connectivity; }

private:
    int m_connectivity;
};

// Overrides the qualified name while the base constructor still receives "pkg.Plain", so a stored
// name and a name asked through the virtual method can be told apart.
class RenamedDescription final : public PlainDescription {
public:
    char const* getQualifiedName() const override { return "pkg.Renamed"; }
};

TEST(DescriptionAnswers, ClassQueriesNoDescriptionOverrides)
{
    PlainDescription const description;
    struct Row {
        char const* query;
        bool answer;
        bool expected;
    };
    // The answers are collected while the table is built; the query text serves the failure
    // message. These are base defaults, and a derived description may differ: the package's
    // enumerations answer isEnumeration with true and isConstructedOnLoad with false.
    Row const rows[] = {
        {"isFactoryClass", description.isFactoryClass(), true},
        {"isHidden", description.isHidden(), false},
        {"isCompatibleInexactProperties", description.isCompatibleInexactProperties(), false},
        {"isFullNameDisplayed", description.isFullNameDisplayed(), false},
        {"isHandleCompatible", description.isHandleCompatible(), false},
        {"isEnumeration", description.isEnumeration(), false},
        {"areChildrenSaved", description.areChildrenSaved(), true},
        {"isAbstract", description.isAbstract(), false},
        {"useClassDefaultsOnLoad", description.useClassDefaultsOnLoad(), false},
        {"isSealed", description.isSealed(), false},
        {"isPropertyTruncationAllowed", description.isPropertyTruncationAllowed(), false},
        {"isConstructedOnLoad", description.isConstructedOnLoad(), true},
        {"arePropertiesCaseInsensitive", description.arePropertiesCaseInsensitive(), false},
        {"isDestructible", description.isDestructible(), true},
        {"isLocked", description.isLocked(), true},
        {"areClassFunctionsAllowed", description.areClassFunctionsAllowed(), false},
        {"areExtensionMethodsAllowed", description.areExtensionMethodsAllowed(), false},
        {"usesRootRecords", description.usesRootRecords(), false},
        {"doEventsHaveSeparateNamespace", description.doEventsHaveSeparateNamespace(), false},
        {"doesInexactPropertyNameIssueWarning", description.doesInexactPropertyNameIssueWarning(), false},
        {"usesCustomChildrenList", description.usesCustomChildrenList(), false},
        {"allowInstanceUpdates", description.allowInstanceUpdates(), false},
        {"isIDConsistent", description.isIDConsistent(), false},
    };
    for (Row const& row : rows) {
        EXPECT_EQ(row.answer, row.expected) << row.query;
    }
    EXPECT_STREQ(description.getName(), "Plain");
    EXPECT_STREQ(description.getQualifiedName(), "pkg.Plain");
    // Without an override the alternate name equals the qualified one, not the short name.
    EXPECT_STREQ(description.getAlternateName(), "pkg.Plain");
    EXPECT_EQ(description.getAccess(), 0);
    EXPECT_EQ(description.getConnectAccess(), 0);
    EXPECT_EQ(description.getArrayNature(), 0);
    EXPECT_EQ(description.getModule(), nullptr);
}

TEST(DescriptionAnswers, AlternateNameFollowsAnOverriddenQualifiedName)
{
    RenamedDescription const description;
    // The constructor was given "pkg.Plain", so this answer shows that the alternate name is
    // fetched through the virtual getQualifiedName at the time of the call. The short name is
    // unaffected.
    EXPECT_STREQ(description.getAlternateName(), "pkg.Renamed");
    EXPECT_STREQ(description.getName(), "Plain");
}

TEST(DescriptionAnswers, InstanceLeafIsConnectivityWithoutBitOne)
{
    struct Row {
        int connectivity;
        bool leaf;
    };
    // The lowest bit alone decides: 2 is binary 10 and still a leaf, 3 is binary 11 and is not.
    for (Row const row : {Row{0, true}, Row{1, false}, Row{2, true}, Row{3, false}}) {
        EXPECT_EQ(PlainDescription(row.connectivity).isInstanceLeaf(), row.leaf) << "connectivity " << row.connectivity;
    }
}

// What a generic method's invoker saw.
struct Call {
    // The pointers are borrowed and serve for comparing addresses. The input count starts at -1 so
    // that an untouched record differs from a call with zero inputs.
    void const* invoker = nullptr;
    void* hostArgument = nullptr;
    int* outputCount = nullptr;
    yxArray_tag** outputs = nullptr;
    int inputCount = -1;
    yxArray_tag** inputs = nullptr;
};
// Shared by the whole file because recordCall is handed over as a plain function pointer and has
// nowhere else to keep state. It is not reset between tests, so a test must invoke its method
// before reading it.
Call lastCall;

void recordCall(Invoker const& invoker, void* hostArgument, int* outputCount, yxArray_tag** outputs, int inputCount,
                yxArray_tag** inputs)
{
    // Replaces the previous record and writes neither outputs nor the count. That is what lets a
    // test see whether the method itself changes the count.
    lastCall = {&invoker, hostArgument, outputCount, outputs, inputCount, inputs};
}

// Serves through its address: targetOf(&plainTarget) gives the method a target to compare with,
// and recordCall does not run it.
void plainTarget() {}

class GenericMethods : public HostFixture {
protected:
    // A method built into a class under definition, as a description does.
    MethodImpl& build(std::uint32_t flags, std::string const& className = "Methods")
    {
        // `flags` is captured by value, so the callback does not depend on when the class
        // definition runs it.
        obel::OBXClass* hostClass = addClass(className, [flags](obel::OBXClass* under) {
            // After the invoker and target come the input names, the output types and then the
            // input types. A null among the input types is skipped, so this method ends up with
            // the single input "pkg.Methods", named "self".
            obel::factory::impl::addMethodImpl(*under, "m", flags, &recordCall, obel::factory::impl::targetOf(&plainTarget),
                                               "self", "int32 scalar", nullptr, "pkg.Methods");
        });
        // The host hands out its general method type; the cast gives access to `invoker`, which
        // the tests inspect, and yields null for another kind of method.
        auto* method = dynamic_cast<MethodImpl*>(hostClass->findMethod("m"));
        EXPECT_NE(method, nullptr);
        return *method;
    }
};

TEST_F(GenericMethods, FlagWordsOfTheSystemsMethods)
{
    struct Row {
        std::uint32_t flags;
        bool isStatic;
        bool isVisible;
        bool selfDispatch;
        bool overridesAll;
    };
    // Each row checks the combined effect of a whole word. 0x1002 turns static and visible off and
    // self dispatch on; 0x208 keeps the first two as for 0 and adds the override of all
    // signatures. The table does not tie an answer to a single bit.
    for (Row const row : {Row{0, true, true, false, false}, Row{0x1002, false, false, true, false},
                          Row{0x208, true, true, false, true}}) {
        // The rows share one host session, so each needs its own class name. The number is written
        // in decimal: 0x1002 gives "Methods4098" and 0x208 gives "Methods520".
        MethodImpl& method = build(row.flags, "Methods" + std::to_string(row.flags));
        EXPECT_EQ(method.isStatic(), row.isStatic) << std::hex << row.flags;
        EXPECT_EQ(method.isVisible(), row.isVisible) << std::hex << row.flags;
        EXPECT_EQ(method.invoker.selfDispatch, row.selfDispatch) << std::hex << row.flags;
        EXPECT_EQ(method.doesMethodOverrideAllSignatures(), row.overridesAll) << std::hex << row.flags;
        // These three answers are the same for the three flag words.
        EXPECT_TRUE(method.isLocked());
        EXPECT_TRUE(method.isFirstArgDispatch());
        EXPECT_STREQ(method.getDescription(), "");
    }
}

TEST_F(GenericMethods, SignatureAndForwardingOfTheCall)
{
    MethodImpl& method = build(0x1002);
    ASSERT_NE(method.getMethodSignature(), nullptr);
    auto const& signature = *method.getMethodSignature();
    EXPECT_EQ(signature.inputNames(), std::vector<std::string>{"self"});
    ASSERT_EQ(signature.outputTypes().size(), 1u);
    EXPECT_EQ(signature.outputTypes()[0].str(), "int32 scalar");
    ASSERT_EQ(signature.inputTypes().size(), 1u) << "the null entry adds no input";
    EXPECT_EQ(signature.inputTypes()[0].str(), "pkg.Methods");
    EXPECT_EQ(method.invoker.target, obel::factory::impl::targetOf(&plainTarget));

    // The count of 3 is larger than the one-slot array; that works here because recordCall touches
    // neither. It also differs from 0 and 1, so a method that adjusted the count would show up at
    // the end.
    int outputCount = 3;
    yxArray_tag* outputs[1] = {};
    yxArray_tag* inputs[2] = {};
    int hostArgument = 0;
    method.invoke(&hostArgument, &outputCount, outputs, 2, inputs);
    // Comparing addresses proves that the method passes its own invoker and the caller's pointers
    // straight through, not copies of them.
    EXPECT_EQ(lastCall.invoker, &method.invoker);
    EXPECT_EQ(lastCall.hostArgument, &hostArgument);
    EXPECT_EQ(lastCall.outputCount, &outputCount);
    EXPECT_EQ(lastCall.outputs, outputs);
    EXPECT_EQ(lastCall.inputCount, 2);
    EXPECT_EQ(lastCall.inputs, inputs);
    EXPECT_EQ(outputCount, 3) << "the method itself leaves the count alone";
}

TEST_F(GenericMethods, AFailedAllocationHandsNothingOver)
{
    obel::OBXClass* hostClass = addClass("Methods", [](obel::OBXClass* under) {
        // Armed inside the callback, after addClass has done its own allocations, so that the
        // failure hits addMethodImpl and not the creation of the class.
        ut::testing::failNextAllocation();
        EXPECT_THROW(obel::factory::impl::addMethodImpl(*under, "m", 0, &recordCall,
                                                        obel::factory::impl::targetOf(&plainTarget), "", "", nullptr),
                     std::bad_alloc);
    });
    // Makes sure the callback, and the expectation inside it, has run before the finished class is
    // searched.
    hostClass->ensureDefined();
    EXPECT_EQ(hostClass->findMethod("m"), nullptr);
}

// A stand-alone getter whose one meaningful answer is the type name, which the property passes on
// as its own.
class NoGetter final : public obel::factory::impl::Getter {
public:
    obel::factory::impl::OBXValue get(obel::OBXInterface*) override { return 0; }
    char const* getTypeName() const override { return "double scalar"; }
    void releaseValue(void*, obel::factory::impl::OBXValue) override {}
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }
};

// Every query a property of this library answers, with the attribute word 0
// all of them carry (the host factory's own tests cover other words).
TEST(PropertyDescriptions, AttributeWordZero)
{
    // The constructor gets a name, the attribute word and a description but no type; getTypeName
    // below is answered by the getter assigned next.
    obel::factory::impl::PropertyImpl property("birthTime", 0, "");
    property.getter = new NoGetter;
    EXPECT_STREQ(property.getName(), "birthTime");
    EXPECT_STREQ(property.getDetailedDescription(), "");
    EXPECT_EQ(property.getGetAccess(), 0);
    EXPECT_EQ(property.getSetAccess(), 0);
    EXPECT_EQ(property.getExtendedGetAccess().access, 0);
    EXPECT_EQ(property.getExtendedSetAccess().access, 0);
    EXPECT_EQ(property.getPartialMatchPriority(), 1.0);
    // The query for bit 11 asks for the opposite state, so with word 0 it is true. For that reason
    // it stands here and not in the list of false answers.
    EXPECT_TRUE(property.isAttributeBit11Clear());
    // The index in a failure message matches the bit number up to 10. Bit 11 is left out, so
    // "query 11" is bit 12 and "query 14" is bit 15; 15 to 18 are the four named queries at the
    // end.
    std::vector<bool> const bitQueries = {
        property.isAttributeBit0Set(),  property.isAttributeBit1Set(),  property.isAttributeBit2Set(),
        property.isAttributeBit3Set(),  property.isAttributeBit4Set(),  property.isAttributeBit5Set(),
        property.isAttributeBit6Set(),  property.isAttributeBit7Set(),  property.isAttributeBit8Set(),
        property.isAttributeBit9Set(),  property.isAttributeBit10Set(), property.isAttributeBit12Set(),
        property.isAttributeBit13Set(), property.isAttributeBit14Set(), property.isAttributeBit15Set(),
        property.hasInternalDefault(),  property.isWarnOnCopyError(),   property.isNeverAmbiguous(),
        property.isWeakReference()};
    for (std::size_t i = 0; i < bitQueries.size(); ++i) {
        EXPECT_FALSE(bitQueries[i]) << "query " << i;
    }
    EXPECT_TRUE(property.isDestructible());
    EXPECT_STREQ(property.getTypeName(), "double scalar");
}

} // namespace
