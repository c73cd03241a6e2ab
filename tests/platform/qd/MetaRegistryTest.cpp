// The meta registry's look-ups: types by name, their factories, root packages by URI.

#include "support/RegistryScratch.hpp"

#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/Package.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/StandardTypes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace qd::zero::test {
namespace {

// Looks types and root packages up in the one meta registry and checks what is found while they
// live, once they are destroyed and after another registration has replaced them. MetaRegistryTest
// supplies names built from the running test's name; RootPackageTest adds two fixed URIs and takes
// them back after each test. Where a registered element is destroyed, this happens in an abandoned
// transaction, and the look-up is made both inside it and after it. The last test uses no fixture:
// it thaws the registry's model itself, commits its elements and compares reference counts before
// and after registration.
class MetaRegistryTest : public RegistryScratch {
protected:
    // Names no other test registers: registrations outlive the test.
    std::string uniqueName(char const* stem) const
    {
        // The stem "type" in the test ADestroyedTypeIsNotFoundUntilItsDestroyIsAbandoned gives
        // "test.ADestroyedTypeIsNotFoundUntilItsDestroyIsAbandoned.type". The suite's name is not
        // part of it, so tests of the same name in two suites would collide. Call it only while a
        // test runs, because current_test_info() is null otherwise.
        return std::string("test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + stem;
    }

    meta::Enum newEnum() { return meta.createEnum(u"E", newId()); }
};

TEST_F(MetaRegistryTest, BuiltInTypesAreFoundByNameAsTheSameObjectEveryTime)
{
    struct Case {
        char const* name;
        meta::Type const& expected;
    };
    // The last two cases spell one class with colons and with dots; both must lead to the same
    // object.
    Case const cases[] = {
        {"String", meta::StandardTypes::string()},
        {"Real", meta::StandardTypes::real()},
        {"Boolean", meta::StandardTypes::boolean()},
        {"Integer", meta::StandardTypes::integer()},
        {"qd::zero::ModelElement", registry.getElementClass()},
        {"qd.zero.ModelElement", registry.getElementClass()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        meta::Type first = registry.getType(c.name);
        // Stops here on null, so that the comparisons below cannot pass by comparing two empty
        // handles.
        ASSERT_TRUE(first);
        EXPECT_EQ(first, c.expected);
        // A second look-up must give the same type, not a new one, and the internal look-up must
        // agree with it, even for the two names of the element class.
        EXPECT_EQ(registry.getType(c.name), first);
        EXPECT_EQ(meta::internal::getPrimitiveTypeFromMetaRegistry(c.name), first);
    }
    EXPECT_EQ(meta::StandardTypes::integer()->getName(), u"Integer");
    EXPECT_EQ(registry.getElementClass()->getQualifiedName(), u"qd.zero.ModelElement");
}

TEST_F(MetaRegistryTest, UnknownNamesFindNothing)
{
    // Near misses of registered names: the lower-case and the trailing-space spelling show that
    // the match is exact, and qd.zero that the beginning of a name is not enough. The result is an
    // empty handle, not an exception.
    for (char const* name : {"", "string", "Integer ", "qd.zero", "vel.NoSuchType"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(registry.getType(name).isNull());
    }
}

TEST_F(MetaRegistryTest, RegisteredNamesAllFindTheTypeAndALaterRegistrationReplaces)
{
    std::string const names[] = {uniqueName("scoped"), uniqueName("dotted"), uniqueName("other")};
    // Both enumerations are named E, so nothing but the registration below decides which of them a
    // look-up returns.
    meta::Enum first = newEnum();
    meta::Enum second = newEnum();

    registry.registerTypeNames(first, names[0], names[1], names[2]);
    for (auto const& name : names) {
        EXPECT_EQ(registry.getType(name), first) << name;
    }
    // All three names are taken over in one call; a single one still giving first would mean that
    // an old entry survived.
    registry.registerTypeNames(second, names[0], names[1], names[2]);
    for (auto const& name : names) {
        EXPECT_EQ(registry.getType(name), second) << name;
    }
}

TEST_F(MetaRegistryTest, ADestroyedTypeIsNotFoundUntilItsDestroyIsAbandoned)
{
    std::string const name = uniqueName("type");
    meta::Enum type = newEnum();
    registry.registerTypeNames(type, name, name + ".dotted", name + ".other");
    {
        // Only the type is destroyed in here, not its registration: after the block it is found
        // under the same name without being registered again.
        Transaction undone = model->beginTransaction();
        type->destroy();
        EXPECT_TRUE(registry.getType(name).isNull());
    }
    EXPECT_EQ(registry.getType(name), type);
}

// Serves as a recognisable function address to register and compare; the tests here never call it.
AbstractOwnedCollection* testCreator(ModelElement const&, meta::Property const&)
{
    return nullptr;
}

TEST_F(MetaRegistryTest, RegisteredCollectionCreatorsAreFoundByType)
{
    // Builders are not complete types here; only the creator can be checked.
    meta::Class type = meta.createClass(u"C", u"test.C", false, newId());
    meta::Class other = meta.createClass(u"D", u"test.D", false, newId());
    registry.registerType(type, &testCreator, nullptr);

    EXPECT_EQ(registry.getCollectionCreator(type), &testCreator);
    // A type that was never registered gives null for the creator and the builder factory alike,
    // not an exception.
    EXPECT_EQ(registry.getCollectionCreator(other), nullptr);
    EXPECT_EQ(registry.getBuilderFactory(other), nullptr);
}

TEST_F(MetaRegistryTest, RegistrationWithoutATypeIsRefused)
{
    EXPECT_THROW(registry.registerType(meta::Type(), &testCreator, nullptr), std::invalid_argument);
    // The three names are usable ones, so the empty type is the only ground for the refusal.
    EXPECT_THROW(registry.registerTypeNames(meta::Type(), uniqueName("a"), uniqueName("b"), uniqueName("c")),
                 std::invalid_argument);
    EXPECT_TRUE(registry.getType(uniqueName("a")).isNull());
}

class RootPackageTest : public MetaRegistryTest {
protected:
    // Runs after each test of this fixture, whether it registered both URIs, one or none.
    // Unregistering must therefore accept a URI that is not registered, as after the test that
    // removes uri1 itself. Without this, a package left under a fixed URI could be found by the
    // next test.
    void TearDown() override
    {
        for (auto const& uri : {uri1, uri2}) {
            registry.unregisterRootPackage(uri);
        }
    }

    bool listed(meta::Package const& package) const
    {
        // Held in a local because begin and end must come from the same container.
        auto all = registry.getRootPackages();
        return std::find(all.begin(), all.end(), package) != all.end();
    }

    std::u16string const uri1 = u"urn:test/root-one";
    std::u16string const uri2 = u"urn:test/root-two";
};

TEST_F(RootPackageTest, ARootPackageIsFoundByItsUriWhileItLives)
{
    // Both packages are unnamed, so the URI alone tells them apart.
    meta::Package one = meta.createPackage(u"", uri1);
    meta::Package two = meta.createPackage(u"", uri2);
    meta.registerRootPackage(one);
    meta.registerRootPackage(two);

    EXPECT_EQ(registry.getRootPackage(uri1), one);
    EXPECT_EQ(registry.getRootPackage(uri2), two);
    EXPECT_TRUE(registry.getRootPackage(u"urn:test/unknown").isNull());
    EXPECT_TRUE(listed(one));
    EXPECT_TRUE(listed(two));

    {
        // While the destroy is pending, the package is missing from the look-up by URI and from
        // the list. Once it is abandoned, the old registration works again.
        Transaction undone = model->beginTransaction();
        one->destroy();
        EXPECT_TRUE(registry.getRootPackage(uri1).isNull());
        EXPECT_FALSE(listed(one));
    }
    EXPECT_EQ(registry.getRootPackage(uri1), one);

    // Here the package stays alive and only its registration goes, without touching the one under
    // uri2.
    meta.unregisterRootPackage(uri1);
    EXPECT_TRUE(registry.getRootPackage(uri1).isNull());
    EXPECT_FALSE(listed(one));
    EXPECT_EQ(registry.getRootPackage(uri2), two);
}

TEST_F(RootPackageTest, ALaterRootPackageUnderTheSameUriReplacesTheFirst)
{
    // Two packages may carry the same URI; the clash is settled at registration, where the later
    // one wins.
    meta::Package first = meta.createPackage(u"", uri1);
    meta::Package second = meta.createPackage(u"", uri1);
    meta.registerRootPackage(first);
    meta.registerRootPackage(second);
    EXPECT_EQ(registry.getRootPackage(uri1), second);
    // The replaced package is still alive, yet it must leave the list as well as the look-up.
    EXPECT_FALSE(listed(first));
}

TEST_F(RootPackageTest, OnlyALiveRootPackageCanBeRegistered)
{
    meta::Package dead = meta.createPackage(u"", uri1);
    // Gives a handle whose element existed and is gone, a different case from the handle below
    // that never had one. Both must be refused.
    dead->destroy();
    EXPECT_THROW(meta.registerRootPackage(dead), std::invalid_argument);
    EXPECT_THROW(meta.registerRootPackage(meta::Package()), std::invalid_argument);
    EXPECT_TRUE(registry.getRootPackage(uri1).isNull());
}

TEST(RegisteredMetamodelTest, ARegisteredPackagesTypesAreNoLongerCountedItsPropertiesStill)
{
    // Every thread's changes name their element's class, every Value read by
    // property its type: once registered, classes, enumerations and the
    // registry's primitive types are shared uncounted, so that no thread
    // writes to them.
    meta::MetaRegistry& registry = meta::MetaRegistry::getInstance();
    Model model = registry.getModel();
    ScratchMetaPackage meta;
    std::u16string const uri = u"urn:test/shared-forever";
    meta::Package package;
    meta::Class cls;
    meta::Enum enumeration;
    meta::Property property;
    {
        // Declared before the transaction, so it is destroyed after it and the model is still
        // thawed while the transaction ends. Without the commit the four elements would be undone
        // at the end of the block.
        Model::Thawer thawed = registry.getFreezer().thaw();
        Transaction made = model->beginTransaction();
        package = meta.createPackage(u"shared", uri);
        cls = meta.createClass(u"C", u"shared.C", false, boost::uuids::to_string(generateNewUuid()));
        enumeration = meta.createEnum(u"E", boost::uuids::to_string(generateNewUuid()));
        property = meta.createProperty(u"p", ValueFlags::Single, false, boost::uuids::to_string(generateNewUuid()));
        made.commit();
    }
    std::vector<meta::Type> const types = {cls, enumeration};
    // Walks the handles by reference, because a copy of one would itself raise the count being
    // read.
    auto const counts = [&] {
        std::vector<int> now;
        for (meta::Type const& type : types) {
            now.push_back(type->refCount.load());
        }
        return now;
    };
    // Taken once the vector holds its own handles, which are counted too. Copying the vector below
    // adds one handle per type, so a count of n must read n + 1.
    std::vector<int> const before = counts();
    {
        std::vector<meta::Type> const copies = types;
        for (std::size_t i = 0; i < types.size(); ++i) {
            EXPECT_EQ(types[i]->refCount.load(), before[i] + 1) << "counted until registered";
        }
    }
    meta.registerRootPackage(package);
    // Read afresh because registering may itself change the counts; from here on the comparison is
    // with these values, not with before.
    std::vector<int> const shared = counts();
    int const propertyCount = property->refCount.load();
    {
        std::vector<meta::Type> const copies = types;
        EXPECT_EQ(counts(), shared);
        // The contrast to the types: one more handle raises the count by one, and it falls back
        // when the block ends.
        meta::Property const propertyCopy = property;
        EXPECT_EQ(property->refCount.load(), propertyCount + 1) << "properties are still counted";
    }
    EXPECT_EQ(property->refCount.load(), propertyCount);
    EXPECT_EQ(counts(), shared);
    // Read before the extra handle exists; an unchanged value afterwards shows that the handle was
    // not counted.
    int const realCount = meta::StandardTypes::real()->refCount.load();
    {
        meta::Type const real = meta::StandardTypes::real();
        EXPECT_EQ(real->refCount.load(), realCount) << "the primitive types are shared too";
    }
    // No fixture cleans up after this test, so it takes its registration back itself.
    meta.unregisterRootPackage(uri);
}

} // namespace
} // namespace qd::zero::test
