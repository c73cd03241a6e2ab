// The downcasts that answer exact classes without the runtime's hierarchy
// walk must still answer every other case as dynamic_cast does, pointer
// adjustment across a second base included.

#include "qd/zero/ExactCast.hpp"

#include <gtest/gtest.h>

namespace qd::zero::test {
namespace {

struct Root {
    virtual ~Root() = default;
};
struct Leaf : Root {};
struct DerivedLeaf : Leaf {};
struct Sibling : Root {};
struct Other {
    virtual ~Other() = default;
    int padding = 0;
};
// Leaf is its second base, so a Root* into it is not its own address.
struct TwoBases : Other, Leaf {};

TEST(ExactCastTest, AnswersAsDynamicCastForExactDerivedUnrelatedAndNull)
{
    Leaf leaf;
    DerivedLeaf derived;
    Sibling sibling;
    TwoBases twoBases;
    struct Case {
        char const* name;
        Root* object;
    };
    for (Case const& c : {Case{"exact", &leaf}, Case{"derived", &derived}, Case{"sibling", &sibling},
                          Case{"second base", static_cast<Leaf*>(&twoBases)}, Case{"null", nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exactOrDynamicCast<Leaf>(c.object), dynamic_cast<Leaf*>(c.object));
        EXPECT_EQ(exactOrDynamicCast<Leaf const>(static_cast<Root const*>(c.object)),
                  dynamic_cast<Leaf const*>(static_cast<Root const*>(c.object)));
    }
    Root* const intoSecond = static_cast<Leaf*>(&twoBases);
    EXPECT_EQ(exactOrDynamicCast<TwoBases>(intoSecond), &twoBases) << "adjusted back to the whole object";
}

TEST(ExactCastTest, SameClassOnlyForObjectsOfOneMostDerivedClass)
{
    Leaf one;
    Leaf two;
    DerivedLeaf derived;
    Sibling sibling;
    Root const& asRoot = two;
    EXPECT_TRUE(surelySameClass(one, asRoot)) << "told by the object, not the static type";
    EXPECT_FALSE(surelySameClass(one, static_cast<Root const&>(derived)));
    EXPECT_FALSE(surelySameClass(static_cast<Root const&>(sibling), one));
}

} // namespace
} // namespace qd::zero::test
