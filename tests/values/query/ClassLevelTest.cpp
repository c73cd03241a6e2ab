// Class-level query handles: one object per accessor, built once from the
// metamodel's property handle.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/query/ClassLevel.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kor::test {
namespace {

namespace q = qd::zero::query;
using qd::zero::meta::Property;

// Serves only as a template argument that tells the handle types their class; no test creates one.
struct Owner {};
using RealHandle = q::ConstrainableWithAttachment<double, q::MetaclassAttachment<Owner>, false, void>;
using TextHandle = q::ConstrainableWithAttachment<std::u16string, q::MetaclassAttachment<Owner>, false, void>;
using RelationHandle = q::ConstrainableRelationWithAttachment<Owner, q::MetaclassAttachment<Owner>>;

MetaPackageKor_datamodel& vel()
{
    return *MetaPackageKor_datamodel::getInstance();
}

// The attachment of a class-level handle is the class alone.
static_assert(sizeof(RealHandle) == sizeof(void*) + sizeof(Property));

// A metamodel package whose first `failures` builds fail.
struct FlakyPackage {
    // Failures still to come; each throw uses one up, so a test that sets 1 gets one failing call
    // and then successes.
    static inline int failures = 0;
    // Counts calls of getInstance, failed ones included.
    static inline int builds = 0;
    static FlakyPackage* getInstance()
    {
        ++builds;
        if (failures > 0) {
            --failures;
            throw std::runtime_error("metamodel not ready");
        }
        // Reached only when no failure is pending, so a failed call leaves the instance
        // unconstructed and the next call can still build it.
        static FlakyPackage instance;
        return &instance;
    }
    Property birthTime = vel().m_Actor_birthTime;
    Property lifespan = vel().m_Actor_lifespan;
    // Left default-constructed, so it is a null handle, unlike its neighbours, which copy
    // properties of the real package.
    Property absent;
};

TEST(ClassLevelTest, EachAccessorHasItsOwnObjectForever)
{
    RealHandle const& birthTime = q::classLevel<RealHandle, &MetaPackageKor_datamodel::m_Actor_birthTime>();
    RealHandle const& lifespan = q::classLevel<RealHandle, &MetaPackageKor_datamodel::m_Actor_lifespan>();

    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(&birthTime, &(q::classLevel<RealHandle, &MetaPackageKor_datamodel::m_Actor_birthTime>()));
    EXPECT_NE(&birthTime, &lifespan);
    EXPECT_EQ(birthTime.getProperty(), vel().m_Actor_birthTime);
    EXPECT_EQ(lifespan.getProperty(), vel().m_Actor_lifespan);

    // The same property under another handle type is another accessor.
    TextHandle const& asText = q::classLevel<TextHandle, &MetaPackageKor_datamodel::m_Actor_birthTime>();
    // The two handles have unrelated types, so their addresses can be compared only as void
    // pointers.
    EXPECT_NE(static_cast<void const*>(&asText), static_cast<void const*>(&birthTime));
}

TEST(ClassLevelTest, TheHandleHoldsOneReferenceToItsProperty)
{
    Property const& pose = vel().m_Actor_pose;
    // The difference of one holds only if this handle has not been built yet. No other test may
    // therefore use RelationHandle with m_Actor_pose.
    int const before = pose->refCount.load();
    RelationHandle const& handle = q::classLevel<RelationHandle, &MetaPackageKor_datamodel::m_Actor_pose>();
    EXPECT_EQ(handle.getProperty(), pose);
    EXPECT_EQ(pose->refCount.load(), before + 1);
    q::classLevel<RelationHandle, &MetaPackageKor_datamodel::m_Actor_pose>();
    EXPECT_EQ(pose->refCount.load(), before + 1) << "later calls do not touch the property";
}

TEST(ClassLevelTest, AMissingPropertyLeavesTheHandleEmpty)
{
    // Needs failures to be 0. It starts so, and the retry test below uses up the one failure it
    // sets.
    EXPECT_TRUE((q::classLevel<RealHandle, &FlakyPackage::absent>().getProperty().isNull()));
}

TEST(ClassLevelTest, AFailedFirstCallIsTriedAgainByTheNext)
{
    // No other test uses TextHandle with this member, so the call below is a true first call. It
    // raises builds to 1 and throws, the second raises it to 2 and succeeds, and the third returns
    // the same object with builds still at 2.
    FlakyPackage::failures = 1;
    FlakyPackage::builds = 0;
    EXPECT_THROW((q::classLevel<TextHandle, &FlakyPackage::lifespan>()), std::runtime_error);

    TextHandle const& handle = q::classLevel<TextHandle, &FlakyPackage::lifespan>();
    EXPECT_EQ(handle.getProperty(), vel().m_Actor_lifespan);
    EXPECT_EQ(FlakyPackage::builds, 2);
    EXPECT_EQ(&handle, &(q::classLevel<TextHandle, &FlakyPackage::lifespan>()));
    EXPECT_EQ(FlakyPackage::builds, 2) << "built once, then only returned";
}

} // namespace
} // namespace kor::test
