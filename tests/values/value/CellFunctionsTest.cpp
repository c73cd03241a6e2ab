// The payload functions of every cell kind: equality, hashes (pinned where the
// formula is ours), and the null-cell rules shared by all of them.

#include "support/TestElements.hpp"

#include "model/Enumerations.hpp"
#include "qd/zero/services/hashers/QD0Hasher.hpp"
#include "qd/zero/Uuid.hpp"
#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace kor::test {
namespace {

using zero::Value;
using zero::ValueFlags;
using vel::SimulationMode;

// A Value that owns `cell` with T's four functions; the type is irrelevant here.
template <class T>
Value cell(T content)
{
    // The type stays empty because these tests call the function pointers on the raw cells, where
    // no type rule takes part. Moving spares a second copy of strings, lists and sets.
    return Value(zero::meta::Type(), std::move(content), ValueFlags::Single);
}

// Casts without checking that the enumeration names the number, so a case can use -1 to show sign
// extension.
SimulationMode mode(int value)
{
    return static_cast<SimulationMode>(value);
}

// Keeps the given order and repeats: {1, 1} becomes a list of two elements, which the length case
// relies on.
std::vector<SimulationMode> list(std::initializer_list<int> values)
{
    std::vector<SimulationMode> result;
    for (int value : values) {
        result.push_back(mode(value));
    }
    return result;
}

// Goes through list() and lets std::set sort and drop repeats, so {2, 1} and {1, 2} end up as the
// same container.
std::set<SimulationMode> set(std::initializer_list<int> values)
{
    std::vector<SimulationMode> const ordered = list(values);
    return {ordered.begin(), ordered.end()};
}

// GoogleTest builds a new fixture for each test, so reference counts start afresh. Members are
// initialised in declaration order: the model has to stand before the elements made in it, and
// element before the handle copied from it.
class CellFunctionsTest : public ::testing::Test {
protected:
    zero::Model model = zero::Model::create();
    TestActor element = makeElement(model);
    TestActor sameElement = element; // a second handle to the one element
    // Same class and same model as element, so a comparator that looked at either of those instead
    // of the element itself would fail.
    TestActor otherElement = makeElement(model);
};

TEST_F(CellFunctionsTest, ComparatorsCompareByTheKindsEquality)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Both Values own their cells, so the comparator receives two different addresses even in the
    // equal rows. Equality has to come from the content, not from the pointers.
    struct Case {
        char const* name;
        Value a;
        Value b;
        bool equal;
    };
    Case const cases[] = {
        {"enumeration cells, same value", cell(2UL), cell(2UL), true},
        {"enumeration cells, other value", cell(2UL), cell(3UL), false},
        {"int, same", cell(-7), cell(-7), true},
        {"int, other", cell(1), cell(2), false},
        {"bool, same", cell(true), cell(true), true},
        {"bool, other", cell(true), cell(false), false},
        {"NaN is unequal to NaN", cell(nan), cell(nan), false},
        {"0.0 equals -0.0", cell(0.0), cell(-0.0), true},
        {"real, same", cell(1.5), cell(1.5), true},
        {"real, other", cell(1.5), cell(2.5), false},
        {"text, same code units", cell(std::u16string(u"Gr\u00FC\u00DFe")), cell(std::u16string(u"Gr\u00FC\u00DFe")),
         true},
        {"text, differs in case", cell(std::u16string(u"a")), cell(std::u16string(u"A")), false},
        {"text, a prefix", cell(std::u16string(u"ab")), cell(std::u16string(u"abc")), false},
        {"two handles to one element", cell(element), cell(sameElement), true},
        {"handles to two elements", cell(element), cell(otherElement), false},
        {"two empty handles", cell(TestActor()), cell(TestActor()), true},
        {"empty handle and an element", cell(TestActor()), cell(element), false},
        {"lists, same order", cell(list({1, 2})), cell(list({1, 2})), true},
        {"lists, other order", cell(list({1, 2})), cell(list({2, 1})), false},
        {"lists, other length", cell(list({1})), cell(list({1, 1})), false},
        {"empty lists", cell(list({})), cell(list({})), true},
        {"sets built in other orders", cell(set({1, 2})), cell(set({2, 1})), true},
        {"sets, other size", cell(set({1})), cell(set({1, 2})), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the function pointer directly, because operator== also weighs type and shape and
        // could settle the answer before the payload is looked at.
        EXPECT_EQ(c.a.comparator(c.a.data, c.b.data), c.equal);
        // Swapped operands must give the same answer. This matters most for the lopsided rows,
        // such as "ab" against "abc" or an empty handle against an element, where one side runs
        // out first.
        EXPECT_EQ(c.b.comparator(c.b.data, c.a.data), c.equal);
    }
}

TEST_F(CellFunctionsTest, HashersFollowTheirPinnedFormulas)
{
    // Computed at run time instead of pinned as a literal, because it depends on the uuid this
    // element carries.
    auto const elementHash = zero::services::hashers::QD0Hasher{}(element->uuid);
    struct Case {
        char const* name;
        Value value;
        std::uint64_t hash;
    };
    // Text and non-zero reals hash as std::hash does; the literals were
    // computed independently from the byte hash with seed 0xc70f6907.
    // Lists and sets: Boost's hash_range formula, computed by hand.
    Case const cases[] = {
        {"enumeration cell", cell(7UL), 7},
        {"largest enumeration cell", cell(~0UL), ~std::uint64_t(0)},
        {"int is sign-extended", cell(-1), 0xffffffffffffffffULL},
        {"int", cell(5), 5},
        {"true", cell(true), 1},
        {"false", cell(false), 0},
        {"0.0", cell(0.0), 0},
        {"-0.0", cell(-0.0), 0},
        {"1.0", cell(1.0), 0x7461a4504ece7b9bULL},
        {"-2.5", cell(-2.5), 0x69707202f073c9e7ULL},
        {"empty text", cell(std::u16string()), 0x553e93901e462a6eULL},
        {"\"vel\"", cell(std::u16string(u"vel")), 0xf2568ef991389149ULL},
        {"non-ASCII text", cell(std::u16string(u"Gr\u00FC\u00DFe")), 0x8f885787c04ea1c9ULL},
        {"surrogate pair", cell(std::u16string(u"\U0001F600")), 0x9904ddd694eceb93ULL},
        {"empty list", cell(list({})), 0},
        {"[1]", cell(list({1})), 0xbbddcb5b9bc10e60ULL},
        {"[1, 2]", cell(list({1, 2})), 0x2ec71ff6f0486f3cULL},
        {"[2, 1]", cell(list({2, 1})), 0x22eb7962ec6d3ef4ULL},
        {"[-1] is sign-extended", cell(list({-1})), 0x0e94074ef0199f19ULL},
        {"empty set", cell(set({})), 0},
        {"a set hashes in ascending order, as the sorted list", cell(set({2, 1})), 0x2ec71ff6f0486f3cULL},
        {"empty handle", cell(TestActor()), 0},
        {"handle: the identifier's hash", cell(element), elementHash},
        {"another handle to the element", cell(sameElement), elementHash},
    };
    // Two rules tie these rows to the equality test. Cells that compare equal must hash alike,
    // hence 0 for both 0.0 and -0.0. Sign extension has to happen before hashing: -1 as an int
    // widens to sixty-four one bits, whereas zero extension would give 0x00000000ffffffff. Order
    // counts for lists, so [1, 2] and [2, 1] differ, while the set built from {2, 1} is walked as
    // 1, 2 and matches the first list.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.hasher(c.value.data), c.hash);
    }
}

TEST_F(CellFunctionsTest, TextAndRealHashesAreTheStandardOnes)
{
    // The braces hold char16_t pointers; each becomes a std::u16string in the loop variable, so
    // the hasher is given the address of a real string object.
    for (std::u16string const text : {u"", u"a", u"vel.SimulationMode", u"\u00E9\u00E8"}) {
        // Compares with the library at run time, so a failure here points at our function, while a
        // failure of the pinned literals alone points at a different standard library hash.
        EXPECT_EQ(Value::genericHasher<std::u16string>(&text), std::hash<std::u16string>{}(text));
    }
    for (double const real : {1.0, -2.5, 1e300, std::numeric_limits<double>::infinity()}) {
        // There is no SCOPED_TRACE in this loop, so the streamed number tells which input failed.
        EXPECT_EQ(Value::genericHasher<double>(&real), std::hash<double>{}(real)) << real;
    }
}

TEST_F(CellFunctionsTest, AHandleHashesByIdentifierNotByObject)
{
    zero::Uuid const id = zero::generateNewUuid();
    // Two models each get an element under one identifier, which yields two distinct objects with
    // equal uuids.
    zero::Model otherModel = zero::Model::create();
    TestActor const first = makeElement(model, TestActor::metaClass(), id);
    TestActor const second = makeElement(otherModel, TestActor::metaClass(), id);

    // Hash and equality may part in this direction only. Unequal handles may share a hash, which
    // costs a hashed container a collision, but equal handles with different hashes would make
    // lookups miss.
    EXPECT_EQ(Value::genericHasher<TestActor>(&first), Value::genericHasher<TestActor>(&second));
    EXPECT_FALSE(Value::genericComparator<TestActor>(&first, &second)) << "equal identifiers, two elements";
}

// Every kind obeys the same rules for absent cells.
TEST_F(CellFunctionsTest, NullCellsFollowTheSharedRules)
{
    struct Case {
        char const* name;
        Value sample;
    };
    Case const cases[] = {
        {"enumeration cell", cell(1UL)},
        {"int", cell(1)},
        {"real", cell(1.0)},
        {"bool", cell(true)},
        {"text", cell(std::u16string(u"x"))},
        {"handle", cell(element)},
        {"list", cell(list({1}))},
        {"set", cell(set({1}))},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Value const& v = c.sample;
        // Two absent cells are equal and an absent one never equals a present one, on whichever
        // side it stands. A comparator therefore has to test both pointers before it reads through
        // either.
        EXPECT_TRUE(v.comparator(nullptr, nullptr));
        EXPECT_FALSE(v.comparator(nullptr, v.data));
        EXPECT_FALSE(v.comparator(v.data, nullptr));
        // Zero is no sign of absence by itself: false, 0.0 and an empty list hash to 0 as well.
        EXPECT_EQ(v.hasher(nullptr), 0U);
        EXPECT_EQ(v.cloner(nullptr), nullptr);
        // Nothing to expect here; the check is that the call returns.
        v.deleter(nullptr);

        // The clone is a bare pointer that no Value owns, so this test has to release it itself,
        // with the deleter of the same kind.
        void* clone = v.cloner(v.data);
        // Ends the whole test on failure, since the checks below are meaningless without a clone.
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, v.data);
        EXPECT_TRUE(v.comparator(clone, v.data));
        v.deleter(clone);
    }
}

TEST_F(CellFunctionsTest, AHandleCellCountsItsReference)
{
    // The fixture already holds two handles to this element, so the counts are compared with a
    // starting point, not with fixed numbers.
    int const before = element->refCount.load();
    // The cloned cell is itself a handle, hence one more reference until the deleter destroys it.
    void* clone = Value::genericCloner<TestActor>(&element);
    EXPECT_EQ(element->refCount.load(), before + 1);
    Value::genericHasher<TestActor>(clone);
    EXPECT_EQ(element->refCount.load(), before + 1) << "the hasher gives back what it takes";
    Value::genericDeleter<TestActor>(clone);
    EXPECT_EQ(element->refCount.load(), before);
}

} // namespace
} // namespace kor::test
