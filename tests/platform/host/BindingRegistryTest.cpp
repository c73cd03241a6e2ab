/*
 * Checks the registry that ties a native object's address to one host object. announce returns an
 * array for an address, making the host object the first time and reusing it afterwards; isNew
 * tells which happened. While bound, the host object answers with its native object, and when its
 * last array goes, the native one is released once and the binding ends. The journal records these
 * releases, and arrays are held in yx::UniqueArray, so a reset stands for the host dropping one.
 */
#include "obel/factory/basic/BindingRegistry.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "support/HostFixture.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace host_test;
using obel::factory::basic::BindingRegistry;
using obel::internal::makeInterned;

using Array = yx::UniqueArray;

class Bindings : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        addClass("Base");
        // Node has a superclass and Other stands apart, so look-ups by own class, by base and by
        // an unrelated class can be told from each other.
        addClass("Node", [](obel::OBXClass* c) { c->addSuperclass(makeInterned("pkg.Base"), 1, 0, 1); });
        addClass("Other");
    }
    obel::InternedName const node = makeInterned("pkg.Node");
    int natives[2] = {};
};

TEST_F(Bindings, AnnounceGivesOneHostObjectPerNativeObject)
{
    bool isNew = false;
    Array first(BindingRegistry::announce(&natives[0], node, isNew));
    EXPECT_TRUE(isNew);
    Array again(BindingRegistry::announce(&natives[0], node, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_NE(first.get(), again.get()) << "a new array each time";
    EXPECT_EQ(omGetArrayElement(first.get(), 0), omGetArrayElement(again.get(), 0)) << "the same host object";
    Array other(BindingRegistry::announce(&natives[1], node, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_NE(omGetArrayElement(other.get(), 0), omGetArrayElement(first.get(), 0));

    // And back: the host object answers with its native object under its class or a base.
    obel::OBXInterface* object = omGetArrayElement(first.get(), 0);
    EXPECT_EQ(object->getNativeObject(node), &natives[0]);
    EXPECT_EQ(object->getNativeObject(makeInterned("pkg.Base")), &natives[0]);
    EXPECT_EQ(object->getNativeObject(makeInterned("pkg.Other")), nullptr);
    EXPECT_TRUE(yxIsClass(first.get(), "pkg.Node"));
    EXPECT_TRUE(yxIsA(first.get(), "pkg.Base"));
    EXPECT_TRUE(omIsOBEL(first.get()));
    EXPECT_TRUE(journal.released.empty());
}

// A binding the host cannot complete leaves no trace: no array, no binding,
// and the native object is bound anew by the next announce.
TEST_F(Bindings, AFailedAnnounceBindsNothing)
{
    // Each point makes announce fail at a different step, and whatever was done before that step
    // must be undone.
    for (char const* point : {"BindingRegistry::record", "om::makeObjectArray"}) {
        SCOPED_TRACE(point);
        std::size_t const arrays = yx::testing::liveArrayCount();
        std::size_t const bindings = BindingRegistry::size();
        // Starts as true so that the check after the throw shows announce itself set it to false,
        // although it did not return.
        bool isNew = true;
        {
            qd::zero::testing::ScopedFailure const failure(point);
            EXPECT_THROW(BindingRegistry::announce(&natives[0], node, isNew), qd::zero::testing::InjectedFailure);
        }
        EXPECT_FALSE(isNew);
        EXPECT_EQ(yx::testing::liveArrayCount(), arrays);
        EXPECT_EQ(BindingRegistry::size(), bindings);
        // The failure is out of scope by now, so the same address can be bound. isNew being true
        // shows that no half-made binding was found.
        Array bound(BindingRegistry::announce(&natives[0], node, isNew));
        EXPECT_TRUE(isNew);
        EXPECT_EQ(omGetArrayElement(bound.get(), 0)->getNativeObject(node), &natives[0]);
        bound.reset();
        EXPECT_EQ(journal.released, std::vector<void*>{&natives[0]});
        // natives[0] is used again for the second point, where the journal is compared with a list
        // of exactly one entry.
        journal.released.clear();
    }
}

TEST_F(Bindings, ANullObjectGivesAnEmptyArrayOfTheClass)
{
    bool isNew = true;
    // Null is not an object to bind: the registry keeps its size and isNew is set to false, but
    // the caller still gets an array of the right class.
    Array none(BindingRegistry::announce(nullptr, node, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(yxIsEmpty(none.get()));
    EXPECT_TRUE(yxIsClass(none.get(), "pkg.Node"));
    EXPECT_EQ(BindingRegistry::size(), bindingsBefore);
}

TEST_F(Bindings, TheLastArrayGoingAwayReleasesTheInstanceOnce)
{
    bool isNew = false;
    Array first(BindingRegistry::announce(&natives[0], node, isNew));
    Array again(BindingRegistry::announce(&natives[0], node, isNew));
    first.reset();
    EXPECT_TRUE(journal.released.empty());
    again.reset();
    EXPECT_EQ(journal.released, std::vector<void*>{&natives[0]});
    EXPECT_EQ(BindingRegistry::size(), bindingsBefore);
}

TEST_F(Bindings, RemoveAnswersWhetherABindingExistedAndAnnounceThenMakesANewObject)
{
    bool isNew = false;
    Array first(BindingRegistry::announce(&natives[0], node, isNew));
    EXPECT_TRUE(BindingRegistry::remove(&natives[0]));
    EXPECT_FALSE(BindingRegistry::remove(&natives[0]));
    EXPECT_FALSE(BindingRegistry::remove(&natives[1]));
    EXPECT_EQ(omGetArrayElement(first.get(), 0)->getNativeObject(node), nullptr) << "unbound";

    Array second(BindingRegistry::announce(&natives[0], node, isNew));
    EXPECT_TRUE(isNew);
    EXPECT_NE(omGetArrayElement(second.get(), 0), omGetArrayElement(first.get(), 0));
    // first still holds the old, unbound host object. Its end must not touch natives[0], which is
    // now bound to second's object; a release here would come while that binding is live.
    first.reset();
    EXPECT_TRUE(journal.released.empty()) << "the unbound object has nothing to release";
    second.reset();
    EXPECT_EQ(journal.released.size(), 1u);
}

TEST_F(Bindings, AnnounceForConstructorBindsTheObjectUnderConstruction)
{
    obel::OBXClass* ctorClass = addClass("Built", [this](obel::OBXClass* c) {
        // The method named like the class is its constructor and runs during
        // omConstructObjectWithClient, with the object being built in outputs[0]. The second call
        // finds the address already bound and answers false.
        c->addMethod(new TestMethod("Built", [this](void*, int*, yxArray_tag** outputs, int, yxArray_tag**) {
            EXPECT_TRUE(BindingRegistry::announceForConstructor(&natives[0], makeInterned("pkg.Built"), outputs[0], true));
            EXPECT_FALSE(BindingRegistry::announceForConstructor(&natives[0], makeInterned("pkg.Built"), outputs[0], true));
        }));
    });
    Array built(omConstructObjectWithClient(ctorClass->getDataType(), 0, nullptr, obel::OBXClient::host()));
    bool isNew = true;
    // An existing binding wins over the class name passed in: node is asked for, yet the pkg.Built
    // object comes back.
    Array announced(BindingRegistry::announce(&natives[0], node, isNew));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(omGetArrayElement(announced.get(), 0), omGetArrayElement(built.get(), 0));
    EXPECT_TRUE(yxIsClass(announced.get(), "pkg.Built")) << "the object keeps its own class";
    built.reset();
    announced.reset();
    EXPECT_EQ(journal.released, std::vector<void*>{&natives[0]});
}

} // namespace
