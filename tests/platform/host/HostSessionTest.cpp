/*
 * Drives a counter class from a separately loaded module through a host session: building objects,
 * reading and writing their properties, calling methods with different output counts, and
 * reloading the module. Each test starts with the module loaded, and the teardown expects the
 * module's own count of live counters to be zero before it unloads. Objects are therefore released
 * inside the test bodies, ahead of that check. The count is read through a function pointer into
 * the module, so it has to be looked up again after a reload.
 */
#include "matrix/HostError.hpp"
#include "obel/OBXClass.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/ObjectManager.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <memory>

namespace {

using namespace host_test;

using Array = yx::UniqueArray;

class Session : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        session.load(COUNTER_MODULE_PATH, "hosttest");
        liveCounters = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "hosttest_liveCounters"));
        if (liveCounters == nullptr) {
            // RTLD_DEFAULT searches only the global symbol scope, so a module opened with local
            // visibility is missed there. RTLD_NOLOAD gives a handle to the copy already in the
            // process, so the count comes from the code the session runs.
            void* handle = dlopen(COUNTER_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
            liveCounters = reinterpret_cast<int (*)()>(dlsym(handle, "hosttest_liveCounters"));
            // This gives back only the reference taken by the dlopen above; the function pointer
            // stays good as long as the session keeps the module loaded.
            dlclose(handle);
        }
        ASSERT_NE(liveCounters, nullptr);
    }
    void TearDown() override
    {
        // The count has to be read before the unload, because the function lives in the module.
        if (session.loaded()) {
            EXPECT_EQ(liveCounters(), 0) << "counters leaked";
            session.unload();
        }
        HostFixture::TearDown();
    }
    // The input array is freed on return, once the object is built; the caller owns the result.
    Array construct(double value)
    {
        Array input(yxCreateNumericScalar(yx::Double, value));
        return Array(session.construct("hosttest.Counter", {input.get()}));
    }

    obel::testing::HostSession session;
    int (*liveCounters)() = nullptr;
};

TEST_F(Session, ConstructsReadsWritesAndDropsAnObject)
{
    ASSERT_NE(session.findClass("hosttest.Counter"), nullptr);
    // This has to come before the first construction, which makes the host define the class.
    EXPECT_FALSE(session.findClass("hosttest.Counter")->isDefined()) << "defined on first need";
    Array counter = construct(2.5);
    EXPECT_TRUE(yxIsClass(counter.get(), "hosttest.Counter"));
    EXPECT_TRUE(yxIsA(counter.get(), "qd.zero.ModelElement"));
    EXPECT_EQ(liveCounters(), 1);

    Array value(session.get(counter.get(), "value"));
    EXPECT_EQ(yxGetScalarAt(value.get(), 0), 2.5);
    Array nan(yxCreateNumericScalar(yx::Double, std::nan("")));
    session.set(counter.get(), "value", nan.get());
    // NaN is unequal to itself, hence isnan; the property's raw word holds the bits of the double.
    EXPECT_TRUE(std::isnan(std::bit_cast<double>(session.getWord(counter.get(), "value"))));

    session.setWord(counter.get(), "flag", 7);
    EXPECT_EQ(session.getWord(counter.get(), "flag"), 1u) << "a logical reads back as exactly 1";

    // The explicit length of 3 carries the zero and the b into the string, yet only the a comes
    // back.
    char16_t const withZero[] = {u'a', 0, u'b'};
    Array text(yxCreateString_UTF16(withZero, 3));
    session.set(counter.get(), "label", text.get());
    Array label(session.get(counter.get(), "label"));
    EXPECT_EQ(yxGetString_UTF16(label.get()), u"a") << "the getter hands text over zero-terminated";

    Array number(yxCreateNumericScalar(yx::Double, 1));
    EXPECT_THROW(session.set(counter.get(), "label", number.get()), matrix::HostError);
    EXPECT_THROW(session.get(counter.get(), "nothing"), matrix::HostError);

    // release() gives up the wrapper's ownership, so the array is not destroyed a second time at
    // scope end.
    session.drop(counter.release());
    EXPECT_EQ(liveCounters(), 0) << "the host released the instance";
}

// The text "high" comes back as a hosttest.Level object whose underlying value is 2.
TEST_F(Session, WritingAnEnumerationPropertyConvertsTextFirst)
{
    Array counter = construct(0);
    Array high(yxCreateString("high"));
    session.set(counter.get(), "level", high.get());
    Array level(session.get(counter.get(), "level"));
    EXPECT_TRUE(yxIsClass(level.get(), "hosttest.Level"));
    EXPECT_EQ(yxGetScalarAt(omGetUnderlyingArray(level.get()), 0), 2);

    // A member of the class goes through unconverted.
    yxArray_tag* one = yxCreateNumericScalar(yx::Int32, 1);
    Array low(omCreateBuiltinBasedArrayFromUnderlyingArray(obel::internal::makeInterned("hosttest.Level"), one));
    yxDestroyArray(one);
    session.set(counter.get(), "level", low.get());
    Array again(session.get(counter.get(), "level"));
    EXPECT_EQ(yxGetScalarAt(omGetUnderlyingArray(again.get()), 0), 1);
}

TEST_F(Session, MethodsWithAnyNumberOfOutputs)
{
    struct Case {
        int asked;
        bool withSlots;
        int count;
        std::size_t slots;
    };
    // Asking for none with slots still yields one output; without slots the count is still 1 but
    // nothing is handed back.
    for (Case c : {Case{0, true, 1, 1}, Case{1, true, 1, 1}, Case{3, true, 3, 3}, Case{0, false, 1, 0}}) {
        SCOPED_TRACE(c.asked);
        obel::testing::CallResult result = session.call("hosttest.Counter", "count", {}, c.asked, c.withSlots);
        EXPECT_EQ(result.outputCount, c.count);
        ASSERT_EQ(result.outputs.size(), c.slots);
        // Output i holds i + 1, so three outputs read 1, 2, 3. They are raw pointers owned by the
        // caller.
        for (std::size_t i = 0; i < result.outputs.size(); ++i) {
            EXPECT_EQ(yxGetScalarAt(result.outputs[i], 0), static_cast<double>(i + 1));
            yxDestroyArray(result.outputs[i]);
        }
    }

    Array counter = construct(21);
    obel::testing::CallResult raw = session.callOn(counter.get(), "twice", {}, 1);
    ASSERT_EQ(raw.outputs.size(), 1u);
    EXPECT_TRUE(yxIsClass(raw.outputs[0], "int32")) << "a raw int32 scalar output";
    EXPECT_EQ(yxGetScalarAt(raw.outputs[0], 0), 42);
    yxDestroyArray(raw.outputs[0]);
}

TEST_F(Session, AReloadStartsFromNothing)
{
    { Array counter = construct(1); }
    // The inner block above has already let its counter go, so no instance outlives the module's
    // code.
    session.unload();
    EXPECT_EQ(session.findClass("hosttest.Counter"), nullptr);
    EXPECT_EQ(obel::OBXPackage::getPackage(obel::internal::makeInterned("hosttest")), nullptr);
    session.load(COUNTER_MODULE_PATH, "hosttest");
    // The pointer from SetUp referred to the unloaded copy, and TearDown will call through this
    // one.
    liveCounters = reinterpret_cast<int (*)()>(dlsym(dlopen(COUNTER_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), "hosttest_liveCounters"));
    dlclose(dlopen(COUNTER_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD));
    ASSERT_NE(session.findClass("hosttest.Counter"), nullptr);
    Array counter = construct(3);
    Array value(session.get(counter.get(), "value"));
    EXPECT_EQ(yxGetScalarAt(value.get(), 0), 3);
}

} // namespace
