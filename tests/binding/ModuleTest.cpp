// The library as a host module: its entry registers the package "vel" (once
// per process, or on every entry in the class system's USM mode), the
// package's initialisation registers its classes in package order, the
// package base registers packages below missing parents, and the load has
// registered the enumerations' value marshalers.

#include "binding/module/EmptyParentPackage.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXPackage.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"
#include "support/PackageHost.hpp"
#include "tests/model/metapackage/ChildProcess.hpp"
#include "ut/testing/AllocationControl.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace binding_test;
using obel::internal::makeInterned;
using qd::zero::wq::EmptyParentPackage;

// Drives the module through its exported entry, looked up by name at run time, and reads the
// result back from the class system: packages by name, the infos a package has collected, the
// order of its classes. Cases that enter outside the USM mode run in a child process; those that
// enter in the test process switch the mode on first and off again before they end. The last cases
// skip the entry and construct or register parent packages directly, to check how a dotted name is
// split and how missing parents come about.
obel::OBXPackage* packageNamed(std::string const& name)
{
    return obel::OBXPackage::getPackage(makeInterned(name));
}

// Counts one info per registration, so a second registration shows as 2. A missing package counts
// as 0, which lets a test ask before any entry has succeeded.
std::size_t velRegistrations()
{
    obel::OBXPackage* vel = packageNamed("vel");
    return vel == nullptr ? 0 : vel->infos().size();
}

void enterModule()
{
    // The lookup uses the plain C name, so an entry exported under a mangled C++ name would give
    // null here.
    auto entry = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "QvInitialize_kor_datamodel"));
    // A fatal assertion returns from this helper only: the null pointer is not called, but the
    // calling test goes on.
    ASSERT_NE(entry, nullptr) << "the entry point is exported unmangled";
    entry();
}

class Module : public host_test::HostFixture {};

TEST_F(Module, TheEntryPointsAreExportedUnmangledAndTheTerminationDoesNothing)
{
    auto terminate = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "QvTerminate_kor_datamodel"));
    ASSERT_NE(terminate, nullptr);
    terminate();
    // This test never enters the module, so a package found here could only have come from the
    // termination.
    EXPECT_EQ(packageNamed("vel"), nullptr);
}

// Each case in a process of its own: the once flag of the entry is process-wide.
TEST_F(Module, OutsideTheUsmModeOnlyTheFirstEntryThatSucceedsRegistersThePackage)
{
    vel_expected::runInChildProcess([] {
        om::testing::setObelUsingUSM(false);
        // Armed directly before the entry, because it is the next allocation that fails; one made
        // in between would use the failure up and the entry would succeed.
        ut::testing::failNextAllocation();
        EXPECT_ANY_THROW(enterModule()) << "the package object could not be allocated";
        EXPECT_EQ(velRegistrations(), 0u);
        // An entry that threw must not count as the one that registers. Over the three calls the
        // count goes 0, 1, 1.
        enterModule();
        EXPECT_EQ(velRegistrations(), 1u) << "a failed first entry leaves the next one to register";
        enterModule();
        EXPECT_EQ(velRegistrations(), 1u);
    });
}

TEST_F(Module, OutsideTheUsmModeConcurrentFirstEntriesRegisterThePackageOnce)
{
    vel_expected::runInChildProcess([] {
        om::testing::setObelUsingUSM(false);
        constexpr int threadCount = 8;
        // Starts at 8 and each thread takes one off, then spins until it reads 0, so no thread
        // enters before the last one has started.
        std::atomic<int> waiting{threadCount};
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&] {
                // All enter together, so that the first entries overlap.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                    std::this_thread::yield();
                }
                enterModule();
            });
        }
        // The threads hold references to locals of this lambda, so they are joined before it ends;
        // the count below is then read with no entry still running.
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(velRegistrations(), 1u);
    });
}

TEST_F(Module, InTheUsmModeEveryEntryRegistersThePackage)
{
    om::testing::setObelUsingUSM(true);
    enterModule();
    enterModule();
    // The mode is process-wide state that later tests would see, so it is switched back before the
    // check. The count stays readable, since the infos are already in the package.
    om::testing::setObelUsingUSM(false);
    EXPECT_EQ(velRegistrations(), 2u);
}

TEST_F(Module, EveryInitialisationRegistersTheClassesInPackageOrder)
{
    om::testing::setObelUsingUSM(true);
    enterModule();
    // The seven element classes come first and the four enumerations after them, each group in
    // alphabetical order. The comparison is exact, so a class added to the package needs its place
    // in this list too.
    std::vector<std::string> const order = {"vel.Actor", "vel.ActorGenerator", "vel.Behavior", "vel.BehaviorType",
                                            "vel.ScenarioDescriptor", "vel.SimulationSettings", "vel.Variable",
                                            "vel.ActorGeneratorType", "vel.BehaviorModelType",
                                            "vel.CoSimulationOption", "vel.SimulationMode"};
    std::vector<std::string> names;
    for (obel::InternedName const& name : packageNamed("vel")->classNames()) {
        names.push_back(name.str());
    }
    EXPECT_EQ(names, order);
    // Keeps the class infos of the first entry by address only; they are compared after the second
    // entry and never dereferenced.
    std::vector<obel::OBXClassInfo*> first;
    for (std::string const& name : order) {
        first.push_back(obel::OBXClass::getClass(makeInterned(name))->getInfo());
    }
    enterModule();
    om::testing::setObelUsingUSM(false);
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_NE(obel::OBXClass::getClass(makeInterned(order[i]))->getInfo(), first[i])
            << order[i] << " is registered again";
    }
}

TEST_F(Module, TheLoadRegisteredTheEnumerationMarshalers)
{
    // No entry is made here: the marshalers have to be present from the load of the library alone.
    MetaPackageKor_datamodel const& metamodel = *MetaPackageKor_datamodel::getInstance();
    for (qd::zero::meta::Enum const* e : {&metamodel.m_ActorGeneratorTypeEnum, &metamodel.m_BehaviorModelTypeEnum,
                                          &metamodel.m_CoSimulationOptionEnum, &metamodel.m_SimulationModeEnum}) {
        EXPECT_NE(qd::zero::wq::MarshalerRegistrar::getTypeMarshaler(*e), nullptr);
    }
}

// One qualified name and the two halves expected of it.
struct Split {
    std::string qualified;
    std::string name;
    std::string parent;
};

class PackageNames : public ::testing::TestWithParam<Split> {};

TEST_P(PackageNames, SplitAtTheLastDot)
{
    // The package is constructed but not registered, so the split is checked without the host
    // fixture.
    std::unique_ptr<EmptyParentPackage> package(new EmptyParentPackage(GetParam().qualified));
    EXPECT_STREQ(package->getName(), GetParam().name.c_str());
    EXPECT_EQ(package->parentPackageName(), GetParam().parent);
}

// Without a dot the whole text is the name and the parent is empty. "a.b.c" is cut into "c" and
// "a.b", "a." leaves an empty name below "a", and ".a" gets the same empty parent as a top-level
// name.
INSTANTIATE_TEST_SUITE_P(All, PackageNames,
                         ::testing::Values(Split{"vel", "vel", ""}, Split{"a.b.c", "c", "a.b"}, Split{"a.", "", "a"},
                                           Split{".a", "a", ""}, Split{"", "", ""}));

// Ownership moves into the call, so a registration that throws leaves the caller nothing to free.
obel::OBXPackage* registerPackage(std::string const& qualifiedName)
{
    return EmptyParentPackage::registerPackage(std::make_unique<EmptyParentPackage>(qualifiedName));
}

TEST_F(Module, MissingParentsAreCreatedOutermostFirst)
{
    registerPackage("a.b.c");
    obel::OBXPackage* a = packageNamed("a");
    obel::OBXPackage* ab = packageNamed("a.b");
    obel::OBXPackage* abc = packageNamed("a.b.c");
    // The checks below dereference these pointers, so a missing package has to end the test here.
    ASSERT_TRUE(a && ab && abc);
    EXPECT_EQ(a->parent(), nullptr) << "a is a top-level package";
    EXPECT_EQ(ab->parent(), a);
    EXPECT_EQ(abc->parent(), ab);

    registerPackage("a.d");
    EXPECT_EQ(packageNamed("a.d")->parent(), a) << "an existing parent is used";
    EXPECT_EQ(a->infos().size(), 1u) << "and not created again";

    // ".e" splits into "e" and an empty parent, so it is found as "e", without its dot.
    registerPackage(".e");
    ASSERT_NE(packageNamed("e"), nullptr);
    EXPECT_EQ(packageNamed("e")->parent(), nullptr) << "a leading dot names a top-level package";
}

// A parent is created under its full name but known to the host by its split name. For "..a" the
// parent is "."; that splits into two empty halves, so looking for "." again finds nothing and the
// registration throws.
TEST_F(Module, AParentTheHostKnowsUnderAnotherNameIsRefused)
{
    // "..a" lies below ".", which registers as the top-level package "" and so is still missing.
    EXPECT_THROW(registerPackage("..a"), std::logic_error);
    EXPECT_EQ(packageNamed("..a"), nullptr);
    // "...a" fails the same way one parent up: the parent made on the way is
    // destroyed with it (the fixture counts the host blocks).
    EXPECT_THROW(registerPackage("...a"), std::logic_error);
    EXPECT_EQ(packageNamed("..."), nullptr);
}

} // namespace
