// The first build of the metamodel in a process: concurrent first callers, a
// destroyed element already holding the root identifier, and builds that fail
// half-way. Each case runs in a child process in which the metamodel was never
// built, because the singleton is process-wide.

#include "tests/model/metapackage/ChildProcess.hpp"
#include "tests/model/metapackage/ExpectedVelMetamodel.hpp"
#include "tests/model/metapackage/MetamodelChecks.hpp"

#include "model/BehaviorHandle.hpp"
#include "model/SimulationSettingsHandle.hpp"
#include "model/VariableHandle.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "model/pattern/Queries.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <latch>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vel_expected;
using qd::zero::Model;
using qd::zero::testing::InjectedFailure;
using qd::zero::testing::ScopedFailure;

// ------------------------------------------------------------------ concurrent first calls

constexpr int threadCount = 8;

// Runs `body(i)` on threads 0..threadCount-1, released together; what each
// thread raised, or null.
std::vector<std::exception_ptr> onThreadsAtOnce(std::function<void(int)> const& body)
{
    // One slot per thread, sized before any thread starts: each thread writes only its own element
    // and the vector never grows, so no lock is needed. A slot stays null when the thread's body
    // returned normally.
    std::vector<std::exception_ptr> errors(threadCount);
    // The count must equal the number of threads started below. With fewer arrivals than the
    // count, every thread would block in the latch and the joins would never return.
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        // `i` is captured by value because the loop changes it while earlier threads are running.
        // The rest is captured by reference, which is sound because the joins below end before
        // these locals go away.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception that leaves a thread's function ends the process through
            // std::terminate, so it is caught here and handed to the caller as data.
            try {
                body(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    }
    // Joining makes the writes to `errors`, and to whatever `body` filled, visible to the caller.
    // It is also required before the vector is destroyed, since destroying a joinable thread
    // terminates the process.
    for (auto& thread : threads) {
        thread.join();
    }
    return errors;
}

TEST(MetamodelStartup, concurrentFirstCallsBuildOnceAndAllGetTheSameInstance)
{
    // The lambda holds the whole test. A failing ASSERT inside it returns from the lambda only,
    // not from the surrounding test body.
    runInChildProcess([] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        // Both baselines are taken before the threads start, so the checks below measure
        // differences and do not depend on what the registry had already done or held.
        auto const countsBefore = registryWorkCounts();
        auto const elementsBefore = registryModel()->elementCount();

        std::vector<MetaPackageKor_datamodel*> results(threadCount, nullptr);
        std::vector<std::exception_ptr> const errors =
            onThreadsAtOnce([&](int i) { results[i] = MetaPackageKor_datamodel::getInstance(); });

        // Every result is compared with that of thread 0, so one differing pointer is enough to
        // show a second instance.
        for (int i = 0; i < threadCount; ++i) {
            EXPECT_FALSE(errors[i]) << "thread " << i << " got an exception";
            EXPECT_NE(results[i], nullptr) << "thread " << i;
            EXPECT_EQ(results[i], results[0]) << "thread " << i << " got another instance";
        }
        // The counts are those of exactly one build. A second build, even one whose result was
        // thrown away, would show here: createClass, for example, would be called 14 times instead
        // of 7. registerTypeNames is expected 11 times, once for each of the 7 classes and 4
        // enumerations.
        EXPECT_EQ(callsSince(countsBefore, "Package::create"), 1);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createPackage"), 1);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createClass"), 7);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createProperty"), 31);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createEnum"), 4);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createEnumLiteral"), 12);
        EXPECT_EQ(callsSince(countsBefore, "MetaRegistry::registerTypeNames"), 11);
        EXPECT_EQ(callsSince(countsBefore, "MetaRegistry::registerRootPackage"), 1);
        // Complements the call counts: the model must have grown by one build's elements and no
        // more.
        EXPECT_EQ(registryModel()->elementCount(), elementsBefore + kElementsPerBuild);
        expectRegistryAtRest();
        expectServedMetamodel(results[0]);
    });
}

// The class-level query handles are the first callers here: each of them
// builds the metamodel on its first call, so every thread races both.
TEST(MetamodelStartup, concurrentFirstQueryHandlesAreBuiltOnceEachOverOneMetamodel)
{
    runInChildProcess([] {
        // Only the addresses of the returned handles matter, and void pointers let one vector hold
        // all four whatever their types.
        assertNoMetamodelYet();
        using Seen = std::vector<void const*>;
        // The outer vector has its full size from the start, so a thread's push_back can
        // reallocate only its own inner vector.
        std::vector<Seen> seen(threadCount);
        std::vector<std::exception_ptr> const errors = onThreadsAtOnce([&](int i) {
            // Each thread starts at another accessor, so that first calls overlap.
            for (int k = 0; k < 4; ++k) {
                // Thread 1 calls the accessors in the order 1, 2, 3, 0, which is stopTime,
                // parameters, type, name. With eight threads and four accessors, two threads start
                // at each one: threads 0 and 4 race for the same handle, while the others reach
                // the metamodel through different ones.
                switch ((i + k) % 4) {
                case 0: seen[i].push_back(&vel::Variable::name()); break;
                case 1: seen[i].push_back(&vel::SimulationSettings::stopTime()); break;
                case 2: seen[i].push_back(&vel::Behavior::parameters()); break;
                default: seen[i].push_back(&vel::Behavior::type()); break;
                }
            }
        });
        // The entries must stay in the order of the switch cases above, because the comparison
        // below uses the case number as the index. These calls come after the joins, so they
        // return what the threads have already brought into being.
        std::vector<void const*> const expected{&vel::Variable::name(), &vel::SimulationSettings::stopTime(),
                                                &vel::Behavior::parameters(), &vel::Behavior::type()};
        for (int i = 0; i < threadCount; ++i) {
            // These two are ASSERTs because the inner loop reads four entries. A thread that threw
            // has recorded fewer, and indexing past them would be undefined.
            ASSERT_FALSE(errors[i]) << "thread " << i << " got an exception";
            ASSERT_EQ(seen[i].size(), 4u);
            for (int k = 0; k < 4; ++k) {
                // Repeats the index computation of the threads: for thread 6 and k = 3, (6 + 3) %
                // 4 is 1, so its last address must be that of stopTime.
                EXPECT_EQ(seen[i][static_cast<std::size_t>(k)], expected[static_cast<std::size_t>((i + k) % 4)])
                    << "thread " << i;
            }
        }
        // The instance is requested only now. An earlier call would have built the metamodel
        // directly and taken the first call away from the query handles.
        MetaPackageKor_datamodel const& package = *MetaPackageKor_datamodel::getInstance();
        // Equal addresses alone would not show which metamodel the handles use. These checks tie
        // each handle to the property of the instance that getInstance serves.
        EXPECT_EQ(vel::Variable::name().getProperty(), package.m_Variable_name);
        EXPECT_EQ(vel::SimulationSettings::stopTime().getProperty(), package.m_SimulationSettings_stopTime);
        EXPECT_EQ(vel::Behavior::parameters().getProperty(), package.m_Behavior_parameters);
        EXPECT_EQ(vel::Behavior::type().getProperty(), package.m_Behavior_type);
        expectRegistryAtRest();
    });
}

// ------------------------------------------------------------------ a destroyed root

TEST(MetamodelStartup, destroyedElementWithTheRootIdentifierIsLeftAlone)
{
    runInChildProcess([] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        // Declared outside the block so that the handle outlives the thaw and can be inspected
        // after the metamodel's build.
        qd::zero::meta::Package dead;
        {
            // The thaw covers only the preparation. It ends with the block, so getInstance starts
            // from the registry's ordinary state and has to thaw the model itself.
            auto thawed = registry().getFreezer().thaw();
            dead = qd::zero::meta::Package::create(registryModel(), rootId());
            dead->setUri(u"http://earlier.load/qd0/kor_datamodel/K1897d");
            dead->destroy();
        }
        // Checks the premise of the test: the handle still refers to an element, but that element
        // is no longer alive. Later lines dereference `dead`, hence ASSERT.
        ASSERT_FALSE(dead.isNull());
        ASSERT_FALSE(dead->alive);
        // Taken after the destruction, so whatever the dead element still contributes to the count
        // is part of the baseline.
        auto const elementsBefore = registryModel()->elementCount();

        MetaPackageKor_datamodel* instance = nullptr;
        ASSERT_NO_THROW(instance = MetaPackageKor_datamodel::getInstance());

        EXPECT_FALSE(dead->alive) << "the destroyed element came back";
        EXPECT_TRUE(dead->getModel() == registryModel()) << "the destroyed element left the model";
        // A live root with this identifier would be treated as left from an earlier load. The dead
        // one must not take that path, so no root package may have been unregistered.
        EXPECT_EQ(qd::zero::testing::callCount("MetaRegistry::unregisterRootPackage"), 0);
        // Both roots were created for the same identifier, so this compares the elements
        // themselves. The lookup by identifier must then yield the new, live one.
        EXPECT_FALSE(instance->m_rootPackage == dead);
        EXPECT_TRUE(registryModel()->findElement(rootId()) == instance->m_rootPackage);
        EXPECT_EQ(registryModel()->elementCount(), elementsBefore + kElementsPerBuild);
        expectRegistryAtRest();
        expectServedMetamodel(instance);
    });
}

// ------------------------------------------------------------------ failed builds

struct InjectedBuildFailure {
    char const* point;
    // Counted from 1: with seven classes in the schema, createClass with 7 fails at the last
    // class.
    int nth;         // which call of the point fails
    char const* where; // what the failing call does
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// for example "Package::create #1 (creating the root package)". Without it, the struct would be
// shown as raw bytes.
void PrintTo(InjectedBuildFailure const& row, std::ostream* os)
{
    *os << row.point << " #" << row.nth << " (" << row.where << ")";
}

class FailedFirstBuild : public ::testing::TestWithParam<InjectedBuildFailure> {};

// The reference counts of the registry's own types that a build links to:
// the element class (every superclass) and the primitive types.
std::vector<int> referencesToRegistryTypes()
{
    // The order is fixed, element class first and then the four primitive types, so two snapshots
    // can be compared as whole vectors. A link left behind by a failed build shows as a higher
    // count in one position.
    std::vector<int> counts;
    counts.push_back(qd::zero::ModelElement::metaClass()->refCount.load());
    for (char const* name : {"String", "Real", "Boolean", "Integer"}) {
        counts.push_back(registry().getType(name)->refCount.load());
    }
    return counts;
}

TEST_P(FailedFirstBuild, leavesNothingBehindAndTheNextCallBuildsFromTheStart)
{
    // The row is copied into the lambda, so the body does not depend on the fixture or on
    // GetParam.
    runInChildProcess([row = GetParam()] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        // Three baselines for three kinds of residue: elements in the model, registered root
        // packages, and references to types that exist independently of the build.
        auto const elementsBefore = registryModel()->elementCount();
        auto const rootsBefore = registry().getRootPackages().size();
        auto const referencesBefore = referencesToRegistryTypes();

        {
            // The block limits the injected failure to the first call. The retry further down has
            // to run after it has ended.
            ScopedFailure failure(row.point, row.nth);
            // The exception must reach the caller with its own type; one that was swallowed or
            // wrapped in another type fails here.
            EXPECT_THROW(MetaPackageKor_datamodel::getInstance(), InjectedFailure);
        }

        expectRegistryAtRest();
        EXPECT_EQ(registryModel()->elementCount(), elementsBefore) << "elements of the failed build are left";
        EXPECT_EQ(registry().getRootPackages().size(), rootsBefore);
        EXPECT_EQ(referencesToRegistryTypes(), referencesBefore) << "the failed build still references them";
        expectNoLiveMetamodel();

        // A fresh baseline is needed because the failed build has already made some of these
        // calls. The retry must make all of them again: after a failure at the last literal, for
        // instance, it still has to create all 7 classes instead of resuming.
        auto const countsBeforeRetry = registryWorkCounts();
        MetaPackageKor_datamodel* instance = nullptr;
        ASSERT_NO_THROW(instance = MetaPackageKor_datamodel::getInstance());
        EXPECT_EQ(callsSince(countsBeforeRetry, "AbstractMetaPackage::createClass"), 7);
        EXPECT_EQ(callsSince(countsBeforeRetry, "AbstractMetaPackage::createProperty"), 31);
        EXPECT_EQ(callsSince(countsBeforeRetry, "AbstractMetaPackage::createEnumLiteral"), 12);
        EXPECT_EQ(registryModel()->elementCount(), elementsBefore + kElementsPerBuild);
        expectRegistryAtRest();
        expectServedMetamodel(instance);
        // After the successful retry the instance is kept, so a further call returns the same one.
        EXPECT_EQ(MetaPackageKor_datamodel::getInstance(), instance);
    });
}

// Where a point is reached many times, a high number places the failure late in the build.
// Type::setOwningPackage with 11 hits the last enumeration because 7 classes and 4 enumerations
// pass through it. A number larger than the calls a build makes would never fire, and the
// EXPECT_THROW would fail, so these numbers have to follow the schema. No pair of point and number
// may occur twice, as the pair becomes the test's name.
InjectedBuildFailure const kBuildFailures[] = {
    // start-up, before the build transaction
    {"Model::Freezer::thaw", 1, "thawing the registry's model"},
    {"Model::findElement", 1, "looking for a root package of an earlier load"},
    {"Model::beginTransaction", 1, "opening the build transaction"},
    {"Package::create", 1, "creating the root package"},
    {"Package::setUri", 1, "giving the root package its namespace"},
    // creating the schema
    {"Model::Freezer::thaw", 2, "thawing again while creating the schema"},
    {"AbstractMetaPackage::createPackage", 1, "creating package vel"},
    {"AbstractMetaPackage::createClass", 1, "creating the first class"},
    {"AbstractMetaPackage::createClass", 7, "creating the last class"},
    {"AbstractMetaPackage::createProperty", 12, "creating the first property of the second class"},
    {"AbstractMetaPackage::createProperty", 31, "creating the last property"},
    {"AbstractMetaPackage::createEnum", 1, "creating the first enumeration"},
    {"AbstractMetaPackage::createEnumLiteral", 12, "creating the last literal"},
    // weaving the schema
    {"Package::setParentPackage", 1, "hanging vel below the root"},
    {"Type::setOwningPackage", 1, "giving the first class its package"},
    {"Class::setSuperclass", 3, "giving the third class its superclass"},
    {"Property::setOwningType", 31, "giving the last property its class"},
    {"TypedElement::setType", 17, "typing a property of the fourth class"},
    {"MetaRegistry::getType", 1, "looking up the first primitive type"},
    {"Property::setQualifiedBy", 2, "keying the second keyed map"},
    {"MetaRegistry::registerType", 1, "registering the first class's factories"},
    {"MetaRegistry::registerTypeNames", 1, "registering the first class's names"},
    {"MetaRegistry::registerTypeNames", 11, "registering the last enumeration's names"},
    {"Type::setOwningPackage", 11, "giving the last enumeration its package"},
    {"Enum::setUnderlyingType", 1, "typing the first enumeration"},
    {"Enum::setUnderlyingType", 4, "typing the last enumeration"},
    {"EnumLiteral::setParentEnum", 12, "filing the last literal"},
    // ending the build
    {"Transaction::commit", 1, "committing the build"},
};

INSTANTIATE_TEST_SUITE_P(All, FailedFirstBuild, ::testing::ValuesIn(kBuildFailures), [](auto const& info) {
    std::string name = std::string(info.param.point) + "_" + std::to_string(info.param.nth);
    // GoogleTest accepts only letters, digits and underscores in parameter names, so
    // "Model::Freezer::thaw" with 1 becomes "Model__Freezer__thaw_1". The parameter is an unsigned
    // char because isalnum is undefined for negative values.
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
});

// Registering the root package comes after the build's commit, so the built
// elements stay in the model; the next call takes them for a root package of
// an earlier load, removes them and builds afresh.
TEST(MetamodelStartup, failedRootRegistrationIsRepairedByTheNextCall)
{
    runInChildProcess([] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        auto const elementsBefore = registryModel()->elementCount();

        {
            ScopedFailure failure("MetaRegistry::registerRootPackage");
            EXPECT_THROW(MetaPackageKor_datamodel::getInstance(), InjectedFailure);
        }
        expectRegistryAtRest();
        // The failed call must not leave a live root with this identifier in the registry,
        // whatever has remained in the model.
        EXPECT_EQ(liveRegisteredRootsWithRootId(), 0);
        // Fetched before the second call, which may destroy the element. The handle is what allows
        // its state to be checked afterwards.
        auto const leftOver = registryModel()->findElement(rootId());

        MetaPackageKor_datamodel* instance = nullptr;
        ASSERT_NO_THROW(instance = MetaPackageKor_datamodel::getInstance());
        expectRegistryAtRest();
        expectServedMetamodel(instance);
        // Both outcomes of the failed call are accepted. If a root was left, the next call must
        // have destroyed it and built another; if none was left, the model must hold exactly one
        // build's elements more than at the start.
        if (!leftOver.isNull()) {
            EXPECT_FALSE(leftOver->alive) << "the unregistered root of the failed call is still alive";
            EXPECT_FALSE(leftOver == instance->m_rootPackage);
        } else {
            EXPECT_EQ(registryModel()->elementCount(), elementsBefore + kElementsPerBuild);
        }
    });
}

} // namespace
