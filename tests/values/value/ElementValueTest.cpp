// Element Values: how they are made from a handle, and read back as handles.

#include "support/Incompatible.hpp"
#include "support/TestElements.hpp"

#include "values/value/ValueHelpers.hpp"

#include <gtest/gtest.h>

namespace kor::test {
namespace {

using zero::ModelElement;
using zero::Value;
using zero::ValueFlags;

// The model comes first because the elements are created in it during member initialisation. The
// handles of the fixture count as references too, so the tests compare counts with a starting
// value.
class ElementValueTest : public ::testing::Test {
protected:
    zero::Model model = zero::Model::create();
    // An Actor, as the handle type the cell is made of sees it.
    TestActor actor = makeElement<TestActor>(model);
    // The same element as actor behind the general handle type, so that cells of two C++ types can
    // be made for one element.
    ModelElement anyActor = actor;
    ModelElement variable = makeElement<TestVariable>(model);
    zero::meta::Property const& parent = vel().m_Actor_parent; // typed Actor
};

// The element's own class while it lives, the property's type once it is dead;
// the cell holds the handle either way.
TEST_F(ElementValueTest, IsTypedByTheElementWhileAliveAndByThePropertyOnceDestroyed)
{
    // The row's handle keeps a destroyed element reachable, so its identity can still be compared
    // after destroy().
    struct Case {
        char const* name;
        bool destroyFirst;
        ModelElement element;
        zero::meta::Class const& expectedType;
    };
    // The first two rows differ only in destroyFirst, yet the type changes from Variable to Actor:
    // the property's type stands in when the element cannot supply one. An empty handle takes the
    // same way.
    Case const cases[] = {
        {"live Variable through a reference to Actor", false, makeElement<TestVariable>(model),
         vel().m_VariableClass},
        {"destroyed Variable", true, makeElement<TestVariable>(model), vel().m_ActorClass},
        {"empty handle", false, ModelElement(), vel().m_ActorClass},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.destroyFirst) {
            // Acts on the element and leaves the handle as it is, so c.element is not null when
            // the Value is made.
            c.element->destroy();
        }
        Value const value = Value::createElementValue(parent, c.element);

        EXPECT_EQ(value.type, c.expectedType);
        // Single even for the empty handle: absence is shown by the handle in the cell, not by the
        // Empty shape.
        EXPECT_EQ(value.flags, ValueFlags::Single);
        EXPECT_TRUE(value.property.isNull());
        EXPECT_TRUE(value.secondaryType.isNull());
        EXPECT_EQ(value.isManaged, 1);
        // There is a cell in every row; for the empty handle it holds a null handle. It must be
        // checked before the next line reads through it.
        ASSERT_NE(value.data, nullptr);
        EXPECT_EQ(static_cast<ModelElement const*>(value.data)->getImpl(), c.element.getImpl());
        // The four functions follow the C++ type of the handle passed in, here ModelElement, not
        // the class of the element.
        EXPECT_EQ(value.deleter, &Value::genericDeleter<ModelElement>);
        EXPECT_EQ(value.cloner, &Value::genericCloner<ModelElement>);
        EXPECT_EQ(value.comparator, &Value::genericComparator<ModelElement>);
        EXPECT_EQ(value.hasher, &Value::genericHasher<ModelElement>);
        EXPECT_EQ(value.extractor, nullptr);
    }
}

TEST_F(ElementValueTest, HoldsOneReferenceForAsLongAsItLives)
{
    int const before = actor->refCount.load();
    {
        // The inner scope ends the Value's life before the second count is taken.
        Value const value = Value::createElementValue(parent, actor);
        EXPECT_EQ(actor->refCount.load(), before + 1);
    }
    EXPECT_EQ(actor->refCount.load(), before);
}

TEST_F(ElementValueTest, AnElementOfAnotherClassIsRefusedAndNothingIsKept)
{
    TestActor const mislabelled = zero::handleCast<TestActor>(variable); // a Variable in an Actor handle
    // Read after the cast, so that the reference held by mislabelled is already included.
    int const before = variable->refCount.load();

    EXPECT_EQ(raisedIncompatible([&] { Value::createElementValue(parent, mislabelled); }),
              incompatibleText("vel.Variable"));
    // An unchanged count means that any reference taken on the way to the exception was given
    // back.
    EXPECT_EQ(variable->refCount.load(), before);
}

TEST_F(ElementValueTest, WithoutAPropertyAnEmptyHandleHasNoType)
{
    // Neither source of a type is there: the handle has no element and there is no property to
    // fall back on. A typeless Value is refused, and the name in the message is empty.
    EXPECT_EQ(raisedIncompatible([] { Value::createElementValue(zero::meta::Property(), TestActor()); }),
              incompatibleText(""));
}

TEST_F(ElementValueTest, GetValueGivesTheElementWhateverHandleTheCellIsMadeOf)
{
    // Two Values for one element, one with a TestActor cell and one with a ModelElement cell.
    // Reading each as both handle types covers the four pairings, and comparing getImpl() shows
    // that it is the same object.
    Value const ofActorCell = Value::createElementValue(parent, actor);
    Value const ofUntypedCell = Value::createElementValue(parent, anyActor);

    EXPECT_EQ(ofActorCell.getValue<TestActor>().getImpl(), actor.getImpl());
    EXPECT_EQ(ofActorCell.getValue<ModelElement>().getImpl(), actor.getImpl());
    EXPECT_EQ(ofUntypedCell.getValue<TestActor>().getImpl(), actor.getImpl());
    EXPECT_EQ(ofUntypedCell.getValue<ModelElement>().getImpl(), actor.getImpl());
}

TEST_F(ElementValueTest, GetValueOfAnEmptyValueIsAnEmptyHandle)
{
    Value empty;
    // The type is needed even without a payload, because a typeless Value is refused for elements
    // as well.
    empty.type = vel().m_ActorClass;
    EXPECT_TRUE(empty.getValue<TestActor>().isNull());
    EXPECT_TRUE(empty.getValue<ModelElement>().isNull());
}

TEST_F(ElementValueTest, GetValueOfAnotherClassRaises)
{
    // Making the Value succeeds, since the general handle allows a Variable under a property typed
    // Actor. The refusal comes on reading it as an Actor.
    Value const value = Value::createElementValue(parent, variable);
    EXPECT_EQ(raisedIncompatible([&] { value.getValue<TestActor>(); }), incompatibleText("vel.Variable"));
}

} // namespace
} // namespace kor::test
