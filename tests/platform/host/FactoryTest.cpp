/*
 * Checks the factory layer that host classes are built from: method and property descriptors,
 * signatures, handle checks, text extraction and enumerations. Small subclasses stand in where a
 * base class needs an implementation, and they report destruction or calls through counters owned
 * by the test. Ownership is proved by comparison: a test notes a count of live blocks or arrays,
 * creates and drops objects, then expects the count to be back where it was. Those counts are read
 * as differences, so earlier allocations do not matter, but the baseline has to be taken before
 * the first object under test exists.
 */
#include "foundation/core/except/BadAlloc.hpp"
#include "matrix/HostError.hpp"
#include "obel/Enumeration.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "obel/factory/ExtractString.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "obel/factory/impl/ValidateSelfPointer.hpp"
#include "ut/testing/AllocationControl.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using obel::factory::MethodAttributes;
using obel::factory::ObelMethod;
using obel::internal::makeInterned;

// Gives the base class a body for its invoke, empty because the tests read only the descriptor and
// never call the method.
class PlainMethod final : public ObelMethod {
public:
    using ObelMethod::ObelMethod;
    void invoke(void*, int*, yxArray_tag**, int, yxArray_tag**) override {}
};

TEST(FactoryMethod, AnswersFromItsFlagWord)
{
    // The rows pin down how the flag word is read. Visible and locked hold for word 0, so they are
    // cleared by setting bits, while static, destructible and overridesAll need a bit set. The
    // access number is not the raw bit field: bits 6 to 8 hold 7 in 0x1C0, 5 in 0x140 and 1 in
    // 0x40, and the expected answers are 1, 2 and 5.
    struct Case {
        std::uint32_t flags;
        bool isStatic, isVisible, isLocked, isDestructible, overridesAll;
        int access;
    };
    for (Case c : {Case{0x0, false, true, true, false, false, 0}, Case{0x208, true, true, true, false, true, 0},
                   Case{0x1002, false, false, true, false, false, 0}, Case{0x21, false, true, false, true, false, 0},
                   Case{0x1C0, false, true, true, false, false, 1}, Case{0x140, false, true, true, false, false, 2},
                   Case{0x40, false, true, true, false, false, 5}}) {
        // The word is printed in decimal when a row fails, so 0x208 shows up as 520.
        SCOPED_TRACE(c.flags);
        std::unique_ptr<PlainMethod> method(new PlainMethod("run", MethodAttributes(c.flags), ""));
        EXPECT_STREQ(method->getName(), "run");
        EXPECT_STREQ(method->getDescription(), "");
        EXPECT_EQ(method->isStatic(), c.isStatic);
        EXPECT_EQ(method->isVisible(), c.isVisible);
        EXPECT_EQ(method->isLocked(), c.isLocked);
        EXPECT_EQ(method->attributes.isLocked(), c.isLocked);
        EXPECT_EQ(method->isDestructible(), c.isDestructible);
        EXPECT_EQ(method->doesMethodOverrideAllSignatures(), c.overridesAll);
        EXPECT_EQ(method->getMemberAccess(), c.access);
        EXPECT_EQ(method->getExtendedAccess().access, c.access);
        EXPECT_TRUE(method->isFirstArgDispatch());
    }
}

TEST(FactoryMethod, LivesInAHostBlockWithItsSignature)
{
    // Baseline for the rest of the test, including the failure case at the end.
    std::size_t const blocks = ut::testing::liveAllocationCount();
    auto* method = new PlainMethod("m", MethodAttributes(), "");
    obel::factory::impl::Invoker::createSignature(method->signature, "a b", "double scalar", "any", "char");
    // The count goes up by one, not two: the method itself is a counted block, and the signature
    // built into it adds none.
    EXPECT_EQ(ut::testing::liveAllocationCount(), blocks + 1);
    delete method;
    EXPECT_EQ(ut::testing::liveAllocationCount(), blocks);

    // Makes the next counted allocation fail. The constructor expression must then throw
    // std::bad_alloc and leave the live count at the baseline, with no half-made method behind.
    ut::testing::failNextAllocation();
    EXPECT_THROW((void)new PlainMethod("m", MethodAttributes(), ""), std::bad_alloc);
    EXPECT_EQ(ut::testing::liveAllocationCount(), blocks);
}

TEST(FactoryMethod, SignaturesFromText)
{
    struct Case {
        char const* name;
        // Takes the pointer by reference because createSignature puts a different signature in its
        // place.
        std::function<void(obel::OBXMethodSignature*&)> build;
        std::vector<std::string> inputNames;
        std::vector<std::string> inputTypes;
        std::vector<std::string> outputTypes;
    };
    using obel::factory::impl::Invoker;
    // After the names string, the first type is the output and the later ones are inputs. Names
    // are split at spaces, so "model opt_init opt_uuid" gives three. A null type is skipped and
    // takes no input position: nullptr followed by "vel.Mode" leaves one input. Names may be empty
    // although there are inputs.
    std::vector<Case> const cases = {
        {"constructor",
         [](obel::OBXMethodSignature*& s) {
             Invoker::createSignature(s, "model opt_init opt_uuid", "vel.Actor", "qd.zero.Model", "any", "any");
         },
         {"model", "opt_init", "opt_uuid"}, {"qd.zero.Model", "any", "any"}, {"vel.Actor"}},
        {"hidden method with a null entry",
         [](obel::OBXMethodSignature*& s) { Invoker::createSignature(s, "", "int32 scalar", nullptr, "vel.Mode"); },
         {}, {"vel.Mode"}, {"int32 scalar"}},
        {"no inputs", [](obel::OBXMethodSignature*& s) { Invoker::createSignature(s, "", "qd.zero.meta.Class"); },
         {}, {}, {"qd.zero.meta.Class"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        obel::OBXMethodSignature* signature = obel::OBXMethodSignature::createMethodSignature();
        c.build(signature); // replaces the one there
        // Ownership is taken only after the build step, since the pointer held before it no longer
        // names the current signature.
        std::unique_ptr<obel::OBXMethodSignature> owned(signature);
        EXPECT_EQ(signature->inputNames(), c.inputNames);
        std::vector<std::string> inputs, outputs;
        for (auto type : signature->inputTypes()) {
            inputs.push_back(type.str());
        }
        for (auto type : signature->outputTypes()) {
            outputs.push_back(type.str());
        }
        EXPECT_EQ(inputs, c.inputTypes);
        EXPECT_EQ(outputs, c.outputTypes);
        // The optional count is stored as given and not limited by the inputs: the "no inputs" row
        // also reads back 2.
        signature->setNumOptionalInputs(2);
        EXPECT_EQ(signature->numOptionalInputs(), 2);
    }
}

// Shared by the getter and setter below, which keep references to it. It has to outlive both,
// because their destructors still write to it.
struct Counts {
    int getters = 0;
    int setters = 0;
    std::vector<std::uint64_t> released;
    std::uint64_t stored = 0;
};

// Returns whatever the setter stored last and ignores the object argument, so the property can be
// exercised with a null object.
class CountingGetter final : public obel::factory::impl::Getter {
public:
    explicit CountingGetter(Counts& counts) : m_counts(counts) {}
    ~CountingGetter() override { ++m_counts.getters; }
    std::uint64_t get(obel::OBXInterface*) override { return m_counts.stored; }
    char const* getTypeName() const override { return "double scalar"; }
    void releaseValue(void*, std::uint64_t value) override { m_counts.released.push_back(value); }
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }

private:
    Counts& m_counts;
};

class CountingSetter final : public obel::factory::impl::Setter {
public:
    explicit CountingSetter(Counts& counts) : m_counts(counts) {}
    ~CountingSetter() override { ++m_counts.setters; }
    void set(obel::OBXInterface*, std::uint64_t value) override { m_counts.stored = value; }
    char const* getTypeName() const override { return "double scalar"; }

private:
    Counts& m_counts;
};

TEST(FactoryProperty, OwnsItsAccessorsAndReachesThemForTheHost)
{
    Counts counts;
    {
        // The inner scope ends the property's life before the destructor counts are read.
        obel::factory::impl::PropertyImpl property("birthTime", 0, "");
        // The property takes over the raw pointers. Deleting them here as well would destroy them
        // twice.
        property.getter = new CountingGetter(counts);
        property.setter = new CountingSetter(counts);
        property.setValue(nullptr, 42);
        EXPECT_EQ(property.getValue(nullptr), 42u);
        // Goes through to the getter, which notes the value; that is how the test sees that a
        // release reached the accessor.
        property.releaseValue(42);
        EXPECT_EQ(counts.released, std::vector<std::uint64_t>{42});
        EXPECT_STREQ(property.getTypeName(), "double scalar");
        EXPECT_STREQ(property.getName(), "birthTime");
        EXPECT_STREQ(property.getDetailedDescription(), "");
        // Attribute word 0: no access bits, every bit query false but the negated one.
        EXPECT_EQ(property.getGetAccess(), 0);
        EXPECT_EQ(property.getSetAccess(), 0);
        EXPECT_FALSE(property.isAttributeBit0Set());
        EXPECT_FALSE(property.isAttributeBit15Set());
        EXPECT_TRUE(property.isAttributeBit11Clear());
        EXPECT_EQ(property.getPartialMatchPriority(), 1.0);
    }
    EXPECT_EQ(counts.getters, 1);
    EXPECT_EQ(counts.setters, 1);

    // No accessors are assigned, so a write has no setter to go to and must end in the read-only
    // error that carries the property name.
    obel::factory::impl::PropertyImpl readOnly("inhabitants", (1u << 21) | (1u << 23) | (1u << 11), "");
    EXPECT_EQ(readOnly.getGetAccess(), 1);
    EXPECT_EQ(readOnly.getSetAccess(), 5);
    EXPECT_FALSE(readOnly.isAttributeBit11Clear());
    try {
        readOnly.setValue(nullptr, 1);
        ADD_FAILURE() << "written";
    } catch (matrix::HostError const& e) {
        EXPECT_EQ(e.key(), "PropertyReadOnly");
        EXPECT_EQ(e.arguments(), std::vector<std::u16string>{u"inhabitants"});
    }
}

// A handle with two ways to be unusable: nothing there, or something there that is no longer
// alive. Both convert to false.
struct Handle {
    bool present;
    bool alive;
    explicit operator bool() const { return present && alive; }
};

TEST(FactorySelf, EmptyOrDeadHandlesAreRefused)
{
    for (Handle h : {Handle{false, false}, Handle{true, false}}) {
        try {
            obel::factory::impl::validateSelfPointer(h);
            ADD_FAILURE() << "accepted";
        } catch (matrix::HostError const& e) {
            EXPECT_EQ(e.catalog(), "Ostrel:class");
            EXPECT_EQ(e.key(), "InvalidHandle");
        }
    }
    EXPECT_NO_THROW(obel::factory::impl::validateSelfPointer(Handle{true, true}));
    std::int32_t value = 0;
    obel::factory::impl::Invoker invoker;
    // This overload judges the pointer and not what it points to: the value is 0 and still passes,
    // while a null pointer is refused.
    EXPECT_NO_THROW(obel::factory::impl::validateSelfPointer(&value, invoker));
    EXPECT_THROW(obel::factory::impl::validateSelfPointer(nullptr, invoker), matrix::HostError);
}

TEST(FactoryText, WholeTextFromCharArraysAndStringObjects)
{
    std::size_t const arrays = yx::testing::liveArrayCount();
    // Has a zero in the middle and no terminator, so the length 3 must be given wherever it is
    // used. Reading up to the zero would yield only "x", and the comparison would then fail.
    char16_t const withZero[] = {u'x', 0, u'y'};
    struct Case {
        char const* name;
        yxArray_tag* array;
        bool accepted;
        std::u16string text;
    };
    // Accepted are a char array and a string array with exactly one string; two strings, a number
    // and a cell are refused.
    std::vector<Case> const cases = {
        {"char with a zero unit", yxCreateString_UTF16(withZero, 3), true, std::u16string(withZero, 3)},
        {"empty char", yxCreateString(""), true, u""},
        {"one string", yxCreateStringObject({std::u16string(withZero, 3)}), true, std::u16string(withZero, 3)},
        {"two strings", yxCreateStringObject({u"a", u"b"}), false, u""},
        {"a number", yxCreateNumericScalar(yx::Double, 1), false, u""},
        {"a cell", yxCreateCellArray(1), false, u""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_EQ(obel::factory::extractString(c.array), c.text);
        } else {
            EXPECT_THROW(obel::factory::extractString(c.array), matrix::HostError);
        }
        // Extraction leaves the array with the caller, whether it succeeds or throws, so the test
        // destroys it in both cases.
        yxDestroyArray(c.array);
    }
    EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
}

TEST(FactoryText, TheStringDataTypeBecomesKnown)
{
    obel::factory::detail::initStringDataTypes();
    // The second call shows that repeating the registration is harmless.
    obel::factory::detail::initStringDataTypes();
    EXPECT_TRUE(obel::OBXTypeRepository::isDataType(makeInterned("ObelFactoryString scalar")));
    // The counter-check: without it, a lookup that answers true for any name would pass.
    EXPECT_FALSE(obel::OBXTypeRepository::isDataType(makeInterned("NoSuchType scalar")));
}

// An enumeration without elements whose destructor adds to the test's counter, which makes the
// moment of destruction visible.
class CountedImpl final : public obel::EnumerationImpl<obel::OBXInterface*> {
public:
    explicit CountedImpl(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedImpl() override { ++m_destroyed; }
    bool hasMoreElements() const override { return false; }
    obel::OBXInterface* nextElement() override { return nullptr; }

private:
    int& m_destroyed;
};

TEST(HostEnumeration, TheLastHolderDestroysTheImplementation)
{
    { obel::Enumeration<obel::OBXInterface*> empty; EXPECT_TRUE(empty.empty()); EXPECT_FALSE(empty.hasMoreElements()); }
    int destroyed = 0;
    auto* impl = new CountedImpl(destroyed);
    {
        obel::Enumeration<obel::OBXInterface*> first(impl);
        {
            obel::Enumeration<obel::OBXInterface*> copy(first);
            // Two holders share one implementation. Reading the count through the raw pointer is
            // valid here because both are still in scope.
            EXPECT_EQ(impl->count, 2);
        }
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    std::size_t const blocks = ut::testing::liveAllocationCount();
    // Two objects are created with new, yet the count is expected to rise by one only.
    auto* onHeap = new obel::Enumeration<obel::OBXInterface*>(new CountedImpl(destroyed));
    EXPECT_EQ(ut::testing::liveAllocationCount(), blocks + 1) << "a host block";
    delete onHeap;
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(ut::testing::liveAllocationCount(), blocks);
}

} // namespace
