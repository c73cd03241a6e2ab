// What the framework answers for a property an element class does not own,
// and the change records of a class that keeps nothing of its own.

#include "support/Probe.hpp"

#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Property.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace qd::zero::test {
namespace {

// A class that owns no property and overrides nothing.
class Bare : public ModelElementImpl {
public:
    Bare(ModelImpl* model, Uuid const& id) : ModelElementImpl(model, id) {}
};

using Tag = ModelElementImpl::ReflectionPrivateTag;

TEST(ElementDefaultsTest, APropertyTheClassDoesNotOwnHasNoValueAndRefusesOne)
{
    Model model = Model::create();
    // A real property with a name, but one that Bare never declares; the name is looked for again
    // in the error message.
    meta::Property foreign =
        meta::createMetaElement<meta::PropertyImpl>(model, generateNewUuid(), u"weight", ValueFlags::Single, false);
    ModelElement element(new Bare(model.getImpl(), generateNewUuid()));

    // The answers must be the same whichever access tag is passed.
    for (Tag const* tag : {&Tag::IN_MEMORY_ONLY, &Tag::NO_PROXY_RESOLVE, &Tag::PUBLIC_ACCESS}) {
        EXPECT_FALSE(element->hasPropertyValue(foreign, *tag));
        Value const value = element->getPropertyValue(foreign, *tag);
        EXPECT_EQ(value.flags, ValueFlags::Empty);
        EXPECT_FALSE(value.hasData());
        try {
            element->setPropertyValue(foreign, Value(), *tag);
            // Reached only if the setter returned normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (std::invalid_argument const& e) {
            // The message has to name the refused property, so that a caller can tell which one
            // was wrong.
            EXPECT_NE(std::string(e.what()).find("weight"), std::string::npos) << e.what();
        }
    }
    // Index 0 is included because a class without properties has not even a first one.
    for (std::uint64_t index : {0u, 1u}) {
        EXPECT_TRUE(element->getPropertyByIndex(index).isNull());
    }
    EXPECT_FALSE(element->inverseContainsProxyTo(element, foreign));
}

TEST(ElementDefaultsTest, ChangeRecordsOfAClassWithoutPropertiesNameTheElementOnly)
{
    Model model = Model::create();
    ModelElement element(new Bare(model.getImpl(), generateNewUuid()));

    // The caller owns the record that comes back as a raw pointer, hence the unique_ptr here and
    // for the changes below.
    std::unique_ptr<ModelElementImpl::Storage> storage(element->createStorage());
    EXPECT_EQ(storage->id, element->identifier());
    EXPECT_EQ(storage->model, model);
    // Bare does not override its meta class, so the record carries the one of the base element.
    EXPECT_EQ(storage->metaClass, ModelElement::metaClass());
    // One entry is present even with no property to track, and hasChanges() must still say no.
    EXPECT_EQ(storage->bits.size(), 1u);
    EXPECT_FALSE(storage->hasChanges());
    // Even a null property gets an answer, a value without data, rather than an exception.
    EXPECT_FALSE(storage->getOldValue(meta::Property(), Tag::PUBLIC_ACCESS).hasData());

    std::unique_ptr<ModelElementImpl::Changes> changes(element->createChanges());
    EXPECT_EQ(changes->id, element->identifier());
    EXPECT_EQ(changes->model, model);
    EXPECT_EQ(changes->propertyCount, 0u);
}

} // namespace
} // namespace qd::zero::test
