// The meta registry's model is frozen except while thawed, and its mutex is
// recursive and tells how deeply it is held.

#include "support/RegistryScratch.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace qd::zero::test {
namespace {

using meta::MetaRegistry;

// Goes through the ways of creating a meta element while no thaw is in force. Each must throw
// std::logic_error and leave nothing in the model.
TEST(RegistryFreezer, TheFrozenRegistryModelRefusesEveryNewMetaElement)
{
    MetaRegistry& registry = MetaRegistry::getInstance();
    Model model = registry.getModel();
    // Were the registry thawed here, the creations below would succeed and say nothing about the
    // freeze.
    ASSERT_TRUE(registry.getFreezer().isFrozen());
    Transaction guard = model->beginTransaction(); // abandons anything wrongly created
    // Counted before the scratch package is constructed, so that must not add an element either.
    std::size_t const before = model->elementCount();
    ScratchMetaPackage meta;
    // One identifier serves four of the cases without a clash, because no element that would carry
    // it may come into being.
    std::string const id = "0f0e0d0c-0b0a-4908-8706-050403020100";

    struct Case {
        char const* name;
        std::function<void()> create;
    };
    Case const cases[] = {
        {"package", [&] { meta.createPackage(u"p", u"urn:test/frozen"); }},
        {"root package", [&] { meta::Package::create(model, generateNewUuid()); }},
        {"class", [&] { meta.createClass(u"C", u"C", false, id); }},
        {"property", [&] { meta.createProperty(u"p", ValueFlags::Single, false, id); }},
        {"enumeration", [&] { meta.createEnum(u"E", id); }},
        {"literal", [&] { meta.createEnumLiteral(u"L", 1, id); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.create(), std::logic_error);
        // Catches a refusal that comes too late, with the exception thrown but the element already
        // added.
        EXPECT_EQ(model->elementCount(), before);
    }
}

TEST(RegistryFreezer, ThawsNestAndTheFreezeReturnsWithTheLast)
{
    Model::Freezer& freezer = MetaRegistry::getInstance().getFreezer();
    ASSERT_TRUE(freezer.isFrozen());
    // The optionals let each thaw be ended at a chosen point by reset, not at the end of a block.
    std::optional<Model::Thawer> outer(freezer.thaw());
    std::optional<Model::Thawer> inner(freezer.thaw());
    EXPECT_FALSE(freezer.isFrozen());
    inner.reset();
    EXPECT_FALSE(freezer.isFrozen());
    // The move hands over the last thaw still in force, so from here on moved alone keeps the
    // model thawed.
    std::optional<Model::Thawer> moved(std::move(*outer));
    outer.reset(); // a moved-from thawer ends no thaw
    EXPECT_FALSE(freezer.isFrozen());
    moved.reset();
    EXPECT_TRUE(freezer.isFrozen());
}

TEST(ModelFreezer, FreezersOfAModelNest)
{
    Model model = Model::create();
    EXPECT_FALSE(model->isFrozen());
    std::optional<Model::Freezer> first(std::in_place, model);
    std::optional<Model::Freezer> second(std::in_place, model);
    EXPECT_TRUE(model->isFrozen());
    // The second freezer still holds the model frozen, so the freeze does not depend on the one
    // that began it.
    first.reset();
    EXPECT_TRUE(model->isFrozen());
    {
        // The remaining freezer's thaw lifts the freeze for this block only; the model becomes
        // free for good when that freezer goes.
        Model::Thawer thawed = second->thaw();
        EXPECT_FALSE(model->isFrozen());
    }
    second.reset();
    EXPECT_FALSE(model->isFrozen());
}

TEST(RegistryMutex, TheHoldingThreadMayLockAgainAndTheDepthCounts)
{
    MetaRegistry& registry = MetaRegistry::getInstance();
    RecursiveMutex& mutex = registry.getMutex();
    ASSERT_EQ(mutex.depth(), 0);
    {
        std::lock_guard outer(mutex);
        // Locking a std::mutex again on the same thread would be undefined; here the second lock
        // only raises the depth from 1 to 2.
        std::lock_guard inner(mutex);
        EXPECT_EQ(mutex.depth(), 2);
        // The registry locks it again inside; that works and is given back.
        EXPECT_TRUE(registry.getType("Integer"));
        EXPECT_EQ(mutex.depth(), 2);
        // A successful try_lock needs its own unlock, since the two guards give back only their
        // own levels: the depth goes from 2 to 3, back to 2, and to 0 at the end of the block.
        EXPECT_TRUE(mutex.try_lock());
        EXPECT_EQ(mutex.depth(), 3);
        mutex.unlock();
    }
    EXPECT_EQ(mutex.depth(), 0);
}

TEST(RegistryMutex, AnotherThreadCannotTakeTheMutexWhileItIsHeld)
{
    RecursiveMutex& mutex = MetaRegistry::getInstance().getMutex();
    // The attempt needs a second thread because the mutex is recursive and would let the holder in
    // again. That thread also gives back what it took, and the join makes its result ready before
    // it is read.
    auto tryFromAnotherThread = [&] {
        bool taken = false;
        std::thread([&] {
            taken = mutex.try_lock();
            if (taken) {
                mutex.unlock();
            }
        }).join();
        return taken;
    };
    {
        std::lock_guard held(mutex);
        EXPECT_FALSE(tryFromAnotherThread());
        // The failed attempt must not have changed the holder's depth.
        EXPECT_EQ(mutex.depth(), 1);
    }
    EXPECT_TRUE(tryFromAnotherThread());
    EXPECT_EQ(mutex.depth(), 0);
}

TEST(RegistryMutex, RefusedRegistryCallsLeaveTheMutexFree)
{
    MetaRegistry& registry = MetaRegistry::getInstance();
    struct Case {
        char const* name;
        std::function<void()> call;
    };
    Case const cases[] = {
        {"registerType", [&] { registry.registerType(meta::Type(), nullptr, nullptr); }},
        {"registerTypeNames", [&] { registry.registerTypeNames(meta::Type(), "test.a", "test.b", "test.c"); }},
        {"registerRootPackage", [&] { registry.registerRootPackage(meta::Package()); }},
    };
    // The mutex is checked after each exception: a level left behind by a refused call would lock
    // every other thread out of the registry, while this thread could go on without noticing.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), std::invalid_argument);
        EXPECT_EQ(registry.getMutex().depth(), 0);
    }
}

} // namespace
} // namespace qd::zero::test
