/*
 * Exercises the yx functions that create, read, copy and destroy host arrays, along with om
 * functions applied to plain arrays. Arrays are raw pointers that the test owns until it destroys
 * them or hands them to a struct or cell, which then destroys them with itself. The fixture checks
 * that rule by count: what a test creates must be gone at its end, even after calls that throw.
 */
#include "obel/OBXInterface.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Compares the number of live arrays before and after a test, so an array left behind fails the
// test that made it rather than a later one.
class HostArrays : public ::testing::Test {
protected:
    void SetUp() override { liveBefore = yx::testing::liveArrayCount(); }
    void TearDown() override { EXPECT_EQ(yx::testing::liveArrayCount(), liveBefore) << "arrays leaked"; }
    std::size_t liveBefore = 0;
};

struct Shape {
    char const* name;
    std::function<yxArray_tag*()> make;
    yx::ClassId classId;
    std::size_t count;
    char const* className;
};

TEST_F(HostArrays, ClassCountAndNameOfEachKind)
{
    std::vector<Shape> const shapes = {
        {"double 2x3", [] { return yxCreateNumericMatrix(2, 3, yx::Double, yx::Real); }, yx::Double, 6, "double"},
        {"int32 0x4", [] { return yxCreateNumericMatrix(0, 4, yx::Int32, yx::Real); }, yx::Int32, 0, "int32"},
        {"logical scalar", [] { return yxCreateNumericScalar(yx::Logical, 2.0); }, yx::Logical, 1, "logical"},
        {"char", [] { return yxCreateString("abc"); }, yx::Char, 3, "char"},
        {"empty char", [] { return yxCreateString_UTF16(u""); }, yx::Char, 0, "char"},
        {"strings", [] { return yxCreateStringObject({u"a", u"b"}); }, yx::String, 2, "string"},
        {"struct 1x0", [] { return yxCreateStructArray(0, {"x"}); }, yx::Struct, 0, "struct"},
        {"cell 1x2", [] { return yxCreateCellArray(2); }, yx::Cell, 2, "cell"},
    };
    for (Shape const& shape : shapes) {
        SCOPED_TRACE(shape.name);
        yxArray_tag* array = shape.make();
        EXPECT_EQ(yxGetClassID(array), shape.classId);
        EXPECT_EQ(yxGetNumberOfElements(array), shape.count);
        EXPECT_EQ(yxIsEmpty(array), shape.count == 0);
        EXPECT_TRUE(yxIsClass(array, shape.className));
        EXPECT_TRUE(yxIsA(array, shape.className));
        // For a non-object array the object manager answers with the array itself.
        EXPECT_FALSE(omIsOBEL(array));
        EXPECT_EQ(omGetUnderlyingArray(array), array);
        EXPECT_EQ(omGetNumberOfElementsInUnderlyingArray(array), shape.count);
        // Element 0 must be null exactly when the array is empty. A plain array still yields an
        // interface for it, but one with no native object behind it.
        EXPECT_EQ(omGetArrayElement(array, 0) == nullptr, shape.count == 0);
        if (shape.count != 0) {
            EXPECT_EQ(omGetArrayElement(array, 0)->getNativeObject(obel::internal::makeInterned("x")), nullptr);
        }
        yxDestroyArray(array);
    }
}

TEST_F(HostArrays, AnArrayWithoutDimensionsCountsOne)
{
    yxArray_tag* array = yxCreateNumericScalar(yx::Double, 1.5);
    // With no dimensions left, the count has to be 1, the value of an empty product, and not 0.
    array->dims.clear();
    EXPECT_EQ(yxGetNumberOfElements(array), 1u);
    yxDestroyArray(array);
}

TEST_F(HostArrays, NumericScalarsConvertToTheirClass)
{
    struct Case {
        yx::ClassId classId;
        double given;
        double stored;
    };
    // Int32 rounds to the nearest integer, with 2.5 going up to 3, and stops at the limits, so
    // 1e12 gives 2147483647. Logical stores 1 for a non-zero number, so -3 gives 1.
    for (Case c : {Case{yx::Double, 2.5, 2.5}, Case{yx::Int32, 2.5, 3}, Case{yx::Int32, -7.2, -7},
                   Case{yx::Int32, 1e12, 2147483647}, Case{yx::Logical, -3, 1}, Case{yx::Logical, 0, 0}}) {
        yxArray_tag* array = yxCreateNumericScalar(c.classId, c.given);
        EXPECT_EQ(yxGetScalarAt(array, 0), c.stored) << c.given;
        yxDestroyArray(array);
    }
}

TEST_F(HostArrays, TextKeepsItsWholeLength)
{
    char16_t const withZero[] = {u'a', 0, u'b'};
    struct Case {
        char const* name;
        yxArray_tag* array;
        std::u16string text;
    };
    // The arrays are made while the table is built, so the loop has to reach each row to destroy
    // them; a failed EXPECT does not stop it.
    std::vector<Case> const cases = {
        {"pointer and length keep a zero unit", yxCreateString_UTF16(withZero, 3), std::u16string(withZero, 3)},
        {"zero-terminated stops at the zero", yxCreateString_UTF16(withZero), u"a"},
        {"narrow text is UTF-8", yxCreateString("Gr\xC3\xBC\xC3\x9F" "e"), u"Gr\u00FC\u00DFe"},
        {"string object", yxCreateStringObject({std::u16string(withZero, 3)}), std::u16string(withZero, 3)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(yxGetString_UTF16(c.array), c.text);
        // A char array counts code units, 3 for a, NUL, b; a string object counts strings, so the
        // same text counts 1 there.
        EXPECT_EQ(yxGetNumberOfElements(c.array), c.array->classId == yx::Char ? c.text.size() : 1u);
        yxDestroyArray(c.array);
    }
    // A number is not text. The throw leaves the array with the caller, who still has to destroy
    // it.
    yxArray_tag* number = yxCreateNumericScalar(yx::Double, 1);
    EXPECT_THROW(yxGetString_UTF16(number), std::invalid_argument);
    yxDestroyArray(number);
}

TEST_F(HostArrays, StructFieldsAreReadByElementAndName)
{
    yxArray_tag* s = yxCreateStructArray(2, {"name", "value"});
    yxSetField(s, 0, "name", yxCreateString("first"));
    yxSetField(s, 1, "value", yxCreateNumericScalar(yx::Double, 4));
    yxSetField(s, 1, "value", yxCreateNumericScalar(yx::Double, 5)); // replaces and destroys the 4

    EXPECT_EQ(yxGetNumberOfFields(s), 2u);
    EXPECT_STREQ(yxGetFieldNameByNumber(s, 1), "value");
    EXPECT_EQ(yxGetFieldNameByNumber(s, 2), nullptr);
    EXPECT_EQ(yxGetString_UTF16(yxGetField(s, 0, "name")), u"first");
    EXPECT_EQ(yxGetScalarAt(yxGetField(s, 1, "value"), 0), 5);
    // Reading answers null for a miss, while the writes further down throw for the same mistakes.
    EXPECT_EQ(yxGetField(s, 0, "value"), nullptr) << "unset";
    EXPECT_EQ(yxGetField(s, 2, "name"), nullptr) << "past the elements";
    EXPECT_EQ(yxGetField(s, 0, "other"), nullptr) << "no such field";
    // The refused value has no other owner, so yxSetField has to destroy it when it throws, or the
    // count in TearDown is off.
    EXPECT_THROW(yxSetField(s, 0, "other", yxCreateString("x")), std::out_of_range);
    EXPECT_THROW(yxSetField(s, 2, "name", yxCreateString("x")), std::out_of_range);

    // Reading the copy after the original is gone shows that the field values were duplicated, not
    // shared.
    yxArray_tag* copy = yxDuplicateArray(s);
    yxDestroyArray(s);
    EXPECT_EQ(yxGetString_UTF16(yxGetField(copy, 0, "name")), u"first");
    yxDestroyArray(copy);
}

TEST_F(HostArrays, CellsHoldAndDestroyTheirValues)
{
    yxArray_tag* cell = yxCreateCellArray(2);
    yxSetCell(cell, 1, yxCreateString("b"));
    EXPECT_EQ(yxGetCell(cell, 0), nullptr);
    EXPECT_EQ(yxGetString_UTF16(yxGetCell(cell, 1)), u"b");
    EXPECT_THROW(yxSetCell(cell, 2, yxCreateString("c")), std::out_of_range);
    // The two are the cell and the b inside it; the refused c must already be destroyed.
    EXPECT_EQ(yx::testing::liveArrayCount(), liveBefore + 2);
    yxDestroyArray(cell);
}

TEST_F(HostArrays, OnlyRealMatricesExist)
{
    EXPECT_THROW(yxCreateNumericMatrix(1, 1, yx::Double, yx::Complex), std::invalid_argument);
    EXPECT_THROW(yxCreateNumericMatrix(1, 1, yx::Char, yx::Real), std::invalid_argument);
}

} // namespace
