// The library loaded, unloaded and loaded again in one process, as a host
// does: the second copy builds a fresh metamodel with the same identifiers and
// takes the first copy's root package out of the registry. The executable
// links only the platform and loads the library itself; each case runs in a
// child process that starts without a metamodel.
//
// The library builds its metamodel while it loads. The cases that place the
// first build (and its failures) after the load use the same code without
// the module unit, whose static initialiser makes that build; the last case
// loads the library itself.

#include "tests/model/metapackage/ChildProcess.hpp"
#include "tests/model/metapackage/ExpectedVelMetamodel.hpp"
#include "tests/model/metapackage/MetamodelChecks.hpp"

#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "qd/zero/wq/MarshalerRegistrar.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace vel_expected;
using qd::zero::Model;
using qd::zero::testing::InjectedFailure;
using qd::zero::testing::ScopedFailure;

using GetInstance = MetaPackageKor_datamodel* (*)();

constexpr char kLibraryPath[] = KOR_DATAMODEL_LIBRARY;
constexpr char kModulePath[] = KOR_DATAMODEL_MODULE;
constexpr char kGetInstanceSymbol[] = "_ZN24MetaPackageKor_datamodel11getInstanceEv";

// The singleton of an unloaded copy is never freed (by design it lives as long
// as the process); kept here so that leak checking does not take it for a leak.
// Never destroyed itself, as the leak check runs after static destructors.
std::vector<MetaPackageKor_datamodel*>& instancesOfUnloadedCopies()
{
    static auto* instances = new std::vector<MetaPackageKor_datamodel*>();
    return *instances;
}

struct LoadedLibrary {
    void* handle = nullptr;
    GetInstance getInstance = nullptr;
};

void load(LoadedLibrary& library)
{
    library.handle = dlopen(kLibraryPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library.handle, nullptr) << dlerror();
    void* const symbol = dlsym(library.handle, kGetInstanceSymbol);
    ASSERT_NE(symbol, nullptr) << dlerror();
    library.getInstance = reinterpret_cast<GetInstance>(symbol);
}

void unload(LoadedLibrary& library, MetaPackageKor_datamodel* instance)
{
    instancesOfUnloadedCopies().push_back(instance);
    ASSERT_EQ(dlclose(library.handle), 0) << dlerror();
    library = {};
    void* const stillThere = dlopen(kLibraryPath, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillThere, nullptr) << "dlclose left the library loaded";
    if (stillThere) {
        dlclose(stillThere);
    }
}

// A copy of the library, loaded, used and unloaded.
struct UnloadedCopy {
    MetaPackageKor_datamodel* instance = nullptr;
    qd::zero::meta::Package root;
    std::size_t elementCount = 0; // the registry model's, right after the copy's build
    int commits = 0;              // transactions the copy's getInstance committed
};

void loadUseAndUnloadCopy(UnloadedCopy& copy)
{
    LoadedLibrary library;
    ASSERT_NO_FATAL_FAILURE(load(library));
    int const commitsBefore = qd::zero::testing::callCount("Transaction::commit");
    ASSERT_NO_THROW(copy.instance = library.getInstance());
    copy.commits = qd::zero::testing::callCount("Transaction::commit") - commitsBefore;
    ASSERT_NO_FATAL_FAILURE(expectServedMetamodel(copy.instance));
    copy.root = copy.instance->m_rootPackage;
    copy.elementCount = registryModel()->elementCount();
    ASSERT_NO_FATAL_FAILURE(unload(library, copy.instance));
}

// Every schema element of the first copy is dead, and the second copy's are new objects.
void expectFirstCopyReplaced(UnloadedCopy const& first, MetaPackageKor_datamodel const* second)
{
    for (auto const& member : allHandleMembers()) {
        auto const& old = handleOf(*first.instance, member);
        EXPECT_FALSE(old.isNull());
        EXPECT_FALSE(static_cast<bool>(old)) << "an element of the first copy is alive";
        EXPECT_FALSE(old == handleOf(*second, member)) << "the second copy reuses an element of the first";
    }
}

// ------------------------------------------------------------------ a plain reload

TEST(MetamodelReload, secondCopyBuildsAFreshMetamodelAndRetiresTheFirstRoot)
{
    runInChildProcess([] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        UnloadedCopy first;
        ASSERT_NO_FATAL_FAILURE(loadUseAndUnloadCopy(first));
        std::u16string const rootUri = first.root->getUri();

        auto const countsBefore = registryWorkCounts();
        LoadedLibrary library;
        ASSERT_NO_FATAL_FAILURE(load(library));
        MetaPackageKor_datamodel* second = nullptr;
        ASSERT_NO_THROW(second = library.getInstance());
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first.instance);

        // The build really ran again in the new copy.
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createClass"), 7);
        EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createProperty"), 31);
        EXPECT_EQ(callsSince(countsBefore, "MetaRegistry::unregisterRootPackage"), 1);
        EXPECT_EQ(callsSince(countsBefore, "MetaRegistry::registerRootPackage"), 1);

        auto const& root = second->m_rootPackage;
        ASSERT_FALSE(root.isNull());
        EXPECT_FALSE(root == first.root);
        EXPECT_FALSE(first.root->alive) << "the first copy's root is still alive";
        EXPECT_TRUE(first.root->getModel() == registryModel()) << "the first copy's root left the model";
        EXPECT_TRUE(registryModel()->findElement(rootId()) == root);
        EXPECT_TRUE(registryModel()->findElement(rootId(), Model::FindBehavior::IncludeDestroyed) == root);
        EXPECT_TRUE(registry().getRootPackage(rootUri) == root);
        EXPECT_EQ(root->getUri(), rootUri);
        EXPECT_EQ(liveRegisteredRootsWithRootId(), 1);
        // The first copy's elements stay in the model, destroyed, beside the new ones.
        EXPECT_EQ(registryModel()->elementCount(), first.elementCount + kElementsPerBuild);

        expectRegistryAtRest();
        expectServedMetamodel(second);
        expectFirstCopyReplaced(first, second);
        EXPECT_EQ(library.getInstance(), second);
    });
}

// ------------------------------------------------------------------ failed removal of the first root

struct InjectedRemovalFailure {
    char const* point;
    // Which call of the point fails, counted from the second copy's getInstance;
    // a negative one counts commits back from the last one of the removal.
    int nth;
    char const* where; // what the failing call does
};

void PrintTo(InjectedRemovalFailure const& row, std::ostream* os)
{
    *os << row.point << " #" << row.nth << " (" << row.where << ")";
}

class FailedStaleRootRemoval : public ::testing::TestWithParam<InjectedRemovalFailure> {};

TEST_P(FailedStaleRootRemoval, restoresTheFirstMetamodelAndTheNextCallReplacesIt)
{
    runInChildProcess([row = GetParam()] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        UnloadedCopy first;
        ASSERT_NO_FATAL_FAILURE(loadUseAndUnloadCopy(first));
        int nth = row.nth;
        if (nth < 0) {
            // A copy that itself replaces a root tells how many commits that takes:
            // all of its commits but the build's last one. It is then the copy to replace.
            UnloadedCopy measured;
            ASSERT_NO_FATAL_FAILURE(loadUseAndUnloadCopy(measured));
            nth += measured.commits;
            ASSERT_GT(nth, 0);
            first = measured;
        }
        std::u16string const rootUri = first.root->getUri();

        LoadedLibrary library;
        ASSERT_NO_FATAL_FAILURE(load(library));
        {
            ScopedFailure failure(row.point, nth);
            EXPECT_THROW(library.getInstance(), InjectedFailure);
        }

        expectRegistryAtRest();
        EXPECT_EQ(registryModel()->elementCount(), first.elementCount) << "elements of the failed build are left";
        EXPECT_TRUE(first.root->alive) << "the first copy's root stays destroyed";
        EXPECT_TRUE(registry().getRootPackage(rootUri) == first.root) << "the first copy's root is unregistered";
        for (auto const& element : kFixedElements) {
            EXPECT_TRUE(registryModel()->findElement(qd::zero::parseUuid(element.id)) ==
                        handleOf(*first.instance, element.member))
                << kindName(element.kind) << " \"" << narrow(element.name) << "\" is not the first copy's";
        }
        EXPECT_TRUE(registry().getType("vel.Actor") == first.instance->m_ActorClass);

        auto const countsBeforeRetry = registryWorkCounts();
        MetaPackageKor_datamodel* second = nullptr;
        ASSERT_NO_THROW(second = library.getInstance());
        EXPECT_EQ(callsSince(countsBeforeRetry, "AbstractMetaPackage::createClass"), 7);
        EXPECT_FALSE(first.root->alive);
        EXPECT_TRUE(registry().getRootPackage(rootUri) == second->m_rootPackage);
        EXPECT_EQ(registryModel()->elementCount(), first.elementCount + kElementsPerBuild);
        expectRegistryAtRest();
        expectServedMetamodel(second);
        expectFirstCopyReplaced(first, second);
    });
}

InjectedRemovalFailure const kRemovalFailures[] = {
    {"Model::findElement", 1, "looking up the first copy's root"},
    {"Model::beginTransaction", 1, "opening the removal's transaction"},
    {"MetaRegistry::unregisterRootPackage", 1, "unregistering the first copy's root"},
    {"Model::beginTransaction", 2, "destroying the first copy's root"},
    {"Transaction::commit", 1, "the first element destroyed"},
    {"Transaction::commit", 20, "half-way through destroying the first copy's schema"},
    {"Transaction::commit", -2, "destroying the first copy's root itself"},
    {"Transaction::commit", -1, "committing the removal"},
};

INSTANTIATE_TEST_SUITE_P(All, FailedStaleRootRemoval, ::testing::ValuesIn(kRemovalFailures), [](auto const& info) {
    std::string name = std::string(info.param.point) + "_" +
                       (info.param.nth < 0 ? "last" + std::to_string(info.param.nth) : std::to_string(info.param.nth));
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
});

// ------------------------------------------------------------------ the library as a host module

constexpr char const* kEnumerationNames[] = {"vel.ActorGeneratorType", "vel.BehaviorModelType",
                                             "vel.CoSimulationOption", "vel.SimulationMode"};

int registeredEnumerationMarshalers()
{
    int count = 0;
    for (char const* name : kEnumerationNames) {
        qd::zero::meta::Type const type = registry().getType(name);
        count += type && qd::zero::wq::MarshalerRegistrar::getTypeMarshaler(type) != nullptr ? 1 : 0;
    }
    return count;
}

TEST(MetamodelReload, theModuleBuildsItsMetamodelAndRegistersItsMarshalersWhileItLoads)
{
    runInChildProcess([] {
        assertNoMetamodelYet();
        qd::zero::testing::clearInjectedFailures();
        for (int load = 1; load <= 2; ++load) {
            SCOPED_TRACE(load);
            auto const countsBefore = registryWorkCounts();
            void* module = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr) << dlerror();
            EXPECT_EQ(callsSince(countsBefore, "AbstractMetaPackage::createClass"), 7) << "built while loading";
            EXPECT_EQ(callsSince(countsBefore, "MetaRegistry::unregisterRootPackage"), load - 1)
                << "a second load retires the first load's root";
            EXPECT_EQ(registeredEnumerationMarshalers(), 4);
            auto getInstance = reinterpret_cast<GetInstance>(dlsym(module, kGetInstanceSymbol));
            ASSERT_NE(getInstance, nullptr);
            MetaPackageKor_datamodel* instance = getInstance();
            expectServedMetamodel(instance);
            auto const countsLoaded = registryWorkCounts();
            LoadedLibrary library{module, getInstance};
            ASSERT_NO_FATAL_FAILURE(unload(library, instance));
            EXPECT_EQ(callsSince(countsLoaded, "AbstractMetaPackage::createClass"), 0);
            EXPECT_EQ(registeredEnumerationMarshalers(), 0) << "the marshalers' code goes with the library";
            EXPECT_TRUE(registry().getType("vel.SimulationMode")) << "the metamodel stays registered";
        }
    });
}

} // namespace
