/*
 * Exercises object arrays whose class rests on a built-in numeric type, made in three ways: from
 * an int32 matrix, as an empty array, and by running the class constructor. The fixture registers
 * pkg.Color with int32 as its superclass, and the tests read the stored values back through the
 * underlying array. Unknown classes, unsuitable matrices and inputs the constructor cannot take
 * are expected to surface as matrix::HostError.
 */
#include "matrix/HostError.hpp"
#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"
#include "om/testing/UsmMode.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using namespace host_test;
using obel::internal::makeInterned;

using Array = yx::UniqueArray;

// The index counts from zero, so index 2 reads the third stored value.
std::int32_t underlyingAt(yxArray_tag const* array, std::size_t index)
{
    return static_cast<std::int32_t>(yxGetScalarAt(omGetUnderlyingArray(array), index));
}

// A class on int32 whose constructor hands its input to the built-in int32
// constructor, as an enumeration class does.
class BuiltinBasedObjects : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        color = addClass("Color", [](obel::OBXClass* c) {
            // This superclass is what lets the class hold an underlying int32 matrix; pkg.Handle,
            // added in a later test without it, is refused one.
            c->addSuperclass(makeInterned("int32"), 0, 0, 1);
            c->addMethod(new TestMethod("Color", [](void*, int* count, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
                obel::OBXClass* int32 = obel::OBXClass::getClass(makeInterned("int32"));
                // The int32 constructor is found as the first method of int32 that bears the
                // class's own name. The iterator is the caller's to free.
                std::unique_ptr<obel::OBXIterator> methods(int32->findMethods(makeInterned("int32")));
                obel::OBXMethodInfo* builtin = obel::obxiToMethod(methods->nextElement());
                obel::OBXBuiltinCall const call{makeInterned("int32"), builtin, 1, outputs, nin, inputs};
                // The object already exists in outputs[0] when the constructor runs, so the
                // built-in constructor fills that element instead of making a new one.
                int32->invokeBuiltinMethod(omGetArrayElement(outputs[0], 0), 1, call, 0);
                (void)count;
            }));
        }, false);
    }
    obel::OBXClass* color = nullptr;
};

TEST_F(BuiltinBasedObjects, AnArrayFromAnUnderlyingMatrixCopiesIt)
{
    Array matrix(yxCreateNumericMatrix(1, 3, yx::Int32, yx::Real));
    auto* values = static_cast<std::int32_t*>(yxGetData(matrix.get()));
    values[0] = 2;
    values[1] = 1;
    values[2] = 2;
    Array byName(omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("pkg.Color"), matrix.get()));
    Array byType(omCreateBuiltinBasedArrayFromUnderlyingArray(color->getDataType(), matrix.get()));
    // The source goes before the checks, so they hold only if both arrays took their own copy of
    // the values.
    matrix.reset();

    for (yxArray_tag const* array : {byName.get(), byType.get()}) {
        EXPECT_TRUE(omIsOBEL(array));
        // yxIsClass matches the exact class name, while yxIsA also accepts a superclass; hence
        // int32 passes one and fails the other.
        EXPECT_TRUE(yxIsClass(array, "pkg.Color"));
        EXPECT_TRUE(yxIsA(array, "int32"));
        EXPECT_FALSE(yxIsClass(array, "int32"));
        EXPECT_EQ(yxGetNumberOfElements(array), 3u);
        EXPECT_EQ(omGetNumberOfElementsInUnderlyingArray(array), 3u);
        EXPECT_EQ(underlyingAt(array, 0), 2);
        EXPECT_EQ(underlyingAt(array, 2), 2);
        EXPECT_NE(omGetArrayElement(array, 2), nullptr);
        // An index equal to the element count gives null, not an exception.
        EXPECT_EQ(omGetArrayElement(array, 3), nullptr);
    }
}

TEST_F(BuiltinBasedObjects, UnknownClassesAndOtherMatricesAreRefused)
{
    Array int32(yxCreateNumericScalar(yx::Int32, 1));
    Array real(yxCreateNumericScalar(yx::Double, 1));
    EXPECT_THROW(omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("pkg.Unknown"), int32.get()), matrix::HostError);
    // The value 1 would fit an int32, but this path converts nothing: the matrix type itself has
    // to match. The constructor path does accept a double.
    EXPECT_THROW(omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("pkg.Color"), real.get()), matrix::HostError);
    addClass("Handle");
    EXPECT_THROW(omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("pkg.Handle"), int32.get()), matrix::HostError);
}

// The array keeps its class even with no element in it, and asking for element 0 gives null.
TEST_F(BuiltinBasedObjects, AnEmptyArrayOfTheClassHasNoValues)
{
    Array empty(omCreateOBELEmpty(makeInterned("pkg.Color")));
    EXPECT_TRUE(omIsOBEL(empty.get()));
    EXPECT_TRUE(yxIsEmpty(empty.get()));
    EXPECT_TRUE(yxIsClass(empty.get(), "pkg.Color"));
    EXPECT_EQ(omGetNumberOfElementsInUnderlyingArray(empty.get()), 0u);
    EXPECT_EQ(omGetArrayElement(empty.get(), 0), nullptr);
}

TEST_F(BuiltinBasedObjects, ConstructionRunsTheClassConstructorOnTheNewObject)
{
    // The double 4 passes through the class constructor to the int32 constructor and is stored as
    // the int32 value 4.
    Array four(yxCreateNumericScalar(yx::Double, 4));
    yxArray_tag* inputs[1] = {four.get()};
    Array object(omConstructObjectWithClient(makeInterned("pkg.Color"), 1, inputs, obel::OBXClient::host()));
    EXPECT_TRUE(yxIsClass(object.get(), "pkg.Color"));
    EXPECT_EQ(yxGetNumberOfElements(object.get()), 1u);
    EXPECT_EQ(underlyingAt(object.get(), 0), 4);

    Array text(yxCreateString("x"));
    inputs[0] = text.get();
    EXPECT_THROW(omConstructObjectWithClient(makeInterned("pkg.Color"), 1, inputs, obel::OBXClient::host()),
                 matrix::HostError)
        << "the object under construction is destroyed on the way out";
    EXPECT_THROW(omConstructObjectWithClient(makeInterned("pkg.Nothing"), 0, nullptr, obel::OBXClient::host()),
                 matrix::HostError);
}

TEST_F(BuiltinBasedObjects, TheUsmModeIsWhatATestSets)
{
    EXPECT_FALSE(omGetObelUsingUSM());
    om::testing::setObelUsingUSM(true);
    EXPECT_TRUE(omGetObelUsingUSM());
    // Put back so that the setting does not carry over into tests that run later in the same
    // process.
    om::testing::setObelUsingUSM(false);
}

} // namespace
