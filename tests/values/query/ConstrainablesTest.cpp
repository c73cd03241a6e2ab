// Instance-level query handles, held by an element class's Constrainables.

#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "qd/zero/meta/Property.hpp"
#include "values/query/Constrainable.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace kor::test {
namespace {

namespace q = qd::zero::query;
using qd::zero::ModelElement;

MetaPackageKor_datamodel& vel()
{
    return *MetaPackageKor_datamodel::getInstance();
}

// Stands for the class at the far end of the relation; only its type is used.
struct Target {};

// Adds nothing to its base; the tests tell queries apart by address alone.
class TestQuery : public q::AbstractQuery {};

// Shaped like a generated one: the framework part, then one member per property in field order.
class TestConstrainables : public ModelElement::Constrainables {
public:
    // The caller picks the class here, whereas the constructor from a pair fixes it to
    // m_ActorClass.
    TestConstrainables(q::AbstractQuery& query, qd::zero::meta::Class const& metaClass, q::SearchClassMatchMode mode)
        : Constrainables(query, metaClass, mode)
    {
    }
    // The pair holds a reference to the query, so the holder is tied to the caller's query and not
    // to the pair, which may be a temporary.
    explicit TestConstrainables(std::pair<q::AbstractQuery&, q::SearchClassMatchMode const> const& query)
        : Constrainables(query.first, vel().m_ActorClass, query.second)
    {
    }

    // The base part is complete before members are initialised, so the attachment can be given
    // *this here although the holder is still under construction.
    q::ConstrainableWithAttachment<double, q::InstanceAttachment, false, void> birthTime{q::InstanceAttachment(*this),
                                                                                         vel().m_Actor_birthTime};
    q::ConstrainableRelationWithAttachment<Target, q::InstanceAttachment> parent{q::InstanceAttachment(*this),
                                                                                 vel().m_Actor_parent};
};

TEST(ConstrainablesTest, MembersBelongToTheirHolderAndNameTheirProperties)
{
    TestQuery query;
    // The class differs on purpose from the one the pair constructor uses, so the check below
    // shows that it comes from the argument.
    TestConstrainables const holder(query, vel().m_VariableClass, q::SearchClassMatchMode::ExactClass);

    EXPECT_EQ(&holder.getQuery(), &query);
    EXPECT_EQ(holder.getMetaClass(), vel().m_VariableClass);
    EXPECT_EQ(holder.getMatchMode(), q::SearchClassMatchMode::ExactClass);
    EXPECT_EQ(&holder.birthTime.getAttachment().getOwner(), &holder);
    EXPECT_EQ(&holder.parent.getAttachment().getOwner(), &holder);
    EXPECT_EQ(holder.birthTime.getProperty(), vel().m_Actor_birthTime);
    EXPECT_EQ(holder.parent.getProperty(), vel().m_Actor_parent);
}

TEST(ConstrainablesTest, FromAPairTheClassIsTheHoldersOwn)
{
    // Two queries and two modes, so that a value shared between holders would show, while the
    // class must be the same for both.
    TestQuery first;
    TestQuery second;
    TestConstrainables const a({first, q::SearchClassMatchMode::IncludeSubclasses});
    TestConstrainables const b({second, q::SearchClassMatchMode::ExactClass});

    EXPECT_EQ(a.getMetaClass(), vel().m_ActorClass);
    EXPECT_EQ(b.getMetaClass(), vel().m_ActorClass);
    EXPECT_EQ(&a.getQuery(), &first);
    EXPECT_EQ(a.getMatchMode(), q::SearchClassMatchMode::IncludeSubclasses);
    EXPECT_EQ(&b.getQuery(), &second);
}

TEST(ConstrainablesTest, MembersReleaseTheirPropertiesWithTheHolder)
{
    auto const& birthTime = vel().m_Actor_birthTime;
    int const before = birthTime->refCount.load();
    {
        // The inner block ends the holder's life before the last check. The holder is declared
        // after the query and so is destroyed first. Only the birthTime member refers to this
        // property, which is why the count rises by exactly one.
        TestQuery query;
        TestConstrainables const holder({query, q::SearchClassMatchMode::ExactClass});
        EXPECT_EQ(birthTime->refCount.load(), before + 1);
    }
    EXPECT_EQ(birthTime->refCount.load(), before);
}

TEST(ConstrainablesTest, AHolderNeedsAClass)
{
    TestQuery query;
    // A default-constructed Class is a null handle. The constructor itself must refuse it, so no
    // holder without a class comes into being.
    EXPECT_THROW(TestConstrainables(query, qd::zero::meta::Class(), q::SearchClassMatchMode::ExactClass),
                 std::invalid_argument);
}

} // namespace
} // namespace kor::test
