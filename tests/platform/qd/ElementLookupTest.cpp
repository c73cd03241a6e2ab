// Finding elements by identifier, and what element handles say about them.

#include "support/Probe.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

using Find = Model::FindBehavior;

// Puts elements into a model, destroys some of them, and compares what look-ups, handles, casts
// and the element count answer with what is expected. A destroyed element stays in the model, so a
// look-up has to be told whether to include it, and a handle to it is neither null nor usable.
// Handles are equal when they refer to the same implementation object, whatever their static type.
class ElementLookupTest : public ::testing::Test {
protected:
    ProbeTally tally;
    Model model = Model::create();
};

TEST_F(ElementLookupTest, FindElementPrefersTheLiveElementOfAnIdentifier)
{
    // Elements sharing one identifier, in creation order; each is left live or destroyed.
    struct Case {
        char const* name;
        std::vector<bool> alive;
        int liveOnly;         // the position found with LiveOnly, -1 for none
        int includeDestroyed; // the position found with IncludeDestroyed, -1 for none
    };
    // A live element wins wherever it stands: {false, true} and {true, false} both give the live
    // one, in either mode. With none alive, IncludeDestroyed gives the one created last, so
    // {false, false} gives position 1.
    Case const cases[] = {
        {"none", {}, -1, -1},
        {"one live", {true}, 0, 0},
        {"one destroyed", {false}, -1, 0},
        {"destroyed, then live", {false, true}, 1, 1},
        {"live, then destroyed", {true, false}, 0, 0},
        {"two destroyed", {false, false}, -1, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh identifier for each case, because elements of earlier cases are still in the
        // model and would be found under a shared one.
        Uuid const id = generateNewUuid();
        std::vector<ModelElement> elements;
        for (bool alive : c.alive) {
            // A second handle to the element just stored; destroying through it also shows in the
            // vector's handle.
            ModelElement element = elements.emplace_back(makeProbe(model, tally, id));
            if (!alive) {
                element->destroy();
            }
        }
        // Position -1 becomes an empty handle, which is what a look-up without a result returns.
        auto expected = [&](int position) { return position < 0 ? ModelElement() : elements[position]; };
        EXPECT_EQ(model->findElement(id, Find::LiveOnly), expected(c.liveOnly));
        EXPECT_EQ(model->findElement(id), expected(c.liveOnly)) << "LiveOnly is the default";
        EXPECT_EQ(model->findElement(id, Find::IncludeDestroyed), expected(c.includeDestroyed));
    }
}

TEST_F(ElementLookupTest, HandlesTellEmptyLiveAndDestroyedApart)
{
    struct Case {
        char const* name;
        ModelElement handle;
        // Asks whether the handle refers to an element at all, so it is false for a destroyed one.
        bool isNull;
        // Asks whether the element can be worked with, which takes a handle that is not empty and
        // an element not destroyed.
        bool usable;
    };
    ModelElement destroyed = makeProbe(model, tally);
    destroyed->destroy();
    Case const cases[] = {
        {"empty", ModelElement(), true, false},
        {"live", makeProbe(model, tally), false, true},
        {"destroyed", destroyed, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.handle.isNull(), c.isNull);
        EXPECT_EQ(static_cast<bool>(c.handle), c.usable);
    }
}

TEST_F(ElementLookupTest, HandlesCompareByImplementationObject)
{
    Uuid const id = generateNewUuid();
    ModelElement first = makeProbe(model, tally, id);
    // One model accepts two elements of the same identifier, so equality cannot rest on the
    // identifier.
    ModelElement twin = makeProbe(model, tally, id);
    ModelElement copy = first;
    ModelElement rebuilt(first.getImpl());
    meta::Class cls = meta::createMetaElement<meta::ClassImpl>(model, generateNewUuid(), u"C", u"C", false);

    EXPECT_EQ(copy, first);
    EXPECT_EQ(rebuilt, first);
    EXPECT_FALSE(twin == first) << "same identifier, another element";
    EXPECT_EQ(ModelElement(), ModelElement());
    EXPECT_FALSE(ModelElement() == first);
    // A typed handle and an untyped one of the same element.
    EXPECT_EQ(ModelElement(cls.getImpl()), cls);
    meta::Type asType = cls;
    EXPECT_EQ(asType, cls);
}

TEST_F(ElementLookupTest, HandleCastChecksTheImplementationType)
{
    meta::Class cls = meta::createMetaElement<meta::ClassImpl>(model, generateNewUuid(), u"C", u"C", false);
    // Drops the static type, so the casts below can succeed only by looking at the object itself.
    ModelElement untypedClass = cls;
    ModelElement plain = makeProbe(model, tally);

    EXPECT_EQ(handleCast<meta::Class>(untypedClass), cls);
    // A cast to a base handle type succeeds too; a type that does not fit, or an empty handle,
    // gives a null handle and no exception.
    EXPECT_EQ(handleCast<meta::Type>(untypedClass), cls);
    EXPECT_TRUE(handleCast<meta::Enum>(untypedClass).isNull());
    EXPECT_TRUE(handleCast<meta::Class>(plain).isNull());
    EXPECT_TRUE(handleCast<meta::Class>(ModelElement()).isNull());
}

TEST_F(ElementLookupTest, ElementCountIncludesDestroyedElementsUntilForgotten)
{
    ModelElement kept = makeProbe(model, tally);
    ModelElement destroyed = makeProbe(model, tally);
    destroyed->destroy();
    EXPECT_EQ(model->elementCount(), 2u);
    {
        // Never committed, so its end at the closing brace makes the model forget the third probe
        // and the count falls from 3 to 2. The destroyed element stays counted, since its own
        // transaction was committed before.
        Transaction abandoned = model->beginTransaction();
        makeProbe(model, tally);
        EXPECT_EQ(model->elementCount(), 3u);
    }
    EXPECT_EQ(model->elementCount(), 2u);
}

} // namespace
} // namespace qd::zero::test
