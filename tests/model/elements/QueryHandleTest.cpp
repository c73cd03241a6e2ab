// The query handles: class-level ones from the static accessors, and the
// instance-level members of each class's Constrainables.

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "tests/model/pattern/generated/Holder.hpp"
#include "model/pattern/PropertyList.hpp"
#include "tests/model/pattern/generated/MetaPackageHolders.hpp"
#include "tests/model/support/ElementTesting.hpp"

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vel::test {
namespace {

using qd::zero::query::ConstrainableRelationWithAttachment;
using qd::zero::query::ConstrainableWithAttachment;
using qd::zero::query::InstanceAttachment;
using qd::zero::query::MetaclassAttachment;
// A property of any metamodel package, as the function that gives its handle.
using PropertyMember = qd::zero::meta::Property const& (*)();
// Stores the address of the function and doesn't call it, so the constant is fixed at compile time
// and the property handle is fetched only when a test invokes the pointer.
template <auto Member>
inline constexpr PropertyMember propertyOf = &pattern::metaHandle<Member>;

// The trailing const& belongs to the alias because decltype of a call keeps the reference of the
// return type. An accessor changed to return its handle by value would no longer match, even with
// the same T and C.
template <class T, class C>
using ClassLevel = ConstrainableWithAttachment<T, MetaclassAttachment<C>, false, void> const&;
// Carries no reference, unlike ClassLevel: decltype of a plain member name gives the type the
// member was declared with, and these members are objects inside Constrainables.
template <class T>
using InstanceLevel = ConstrainableWithAttachment<T, InstanceAttachment, false, void>;

// These checks run while compiling, so a mismatch stops the build of this test and no test case
// reports it. is_same_v ignores no difference: value type, attached class, constness and reference
// all have to agree.
static_assert(std::is_same_v<decltype(SimulationSettings::synchronizationPeriod()), ClassLevel<double, SimulationSettings>>);
static_assert(std::is_same_v<decltype(SimulationSettings::stopTime()), ClassLevel<double, SimulationSettings>>);
static_assert(std::is_same_v<decltype(BehaviorType::type()), ClassLevel<std::u16string, BehaviorType>>);
static_assert(std::is_same_v<decltype(BehaviorType::modelType()), ClassLevel<BehaviorModelType, BehaviorType>>);
static_assert(std::is_same_v<decltype(BehaviorType::artifactLocation()), ClassLevel<std::u16string, BehaviorType>>);
static_assert(std::is_same_v<decltype(BehaviorType::simulationMode()), ClassLevel<SimulationMode, BehaviorType>>);
static_assert(std::is_same_v<decltype(BehaviorType::coSimulationOption()), ClassLevel<CoSimulationOption, BehaviorType>>);
static_assert(std::is_same_v<decltype(Actor::isComposite()), ClassLevel<bool, Actor>>);
static_assert(std::is_same_v<decltype(ActorGenerator::type()), ClassLevel<ActorGeneratorType, ActorGenerator>>);
// A relation names two classes: first the class at its far end, then, inside the attachment, the
// class whose accessor gives it. Both are Actor here, so this line alone couldn't tell a swap of
// the two.
static_assert(std::is_same_v<decltype(Actor::inhabitants()),
                             ConstrainableRelationWithAttachment<Actor, MetaclassAttachment<Actor>> const&>);
// Here the two classes differ: world leads from ScenarioDescriptor to Actor, so exchanging them in
// the handle's type would fail the comparison.
static_assert(std::is_same_v<decltype(ScenarioDescriptor::world()),
                             ConstrainableRelationWithAttachment<Actor, MetaclassAttachment<ScenarioDescriptor>> const&>);
static_assert(std::is_same_v<decltype(Holder::settings()),
                             ConstrainableRelationWithAttachment<SimulationSettings, MetaclassAttachment<Holder>> const&>);

// decltype doesn't evaluate its operand, so a member can be named through its class without
// building a Constrainables, which would need a query.
static_assert(std::is_same_v<decltype(SimulationSettings::Constrainables::synchronizationPeriod), InstanceLevel<double>>);
static_assert(std::is_same_v<decltype(SimulationSettings::Constrainables::stopTime), InstanceLevel<double>>);
static_assert(std::is_same_v<decltype(BehaviorType::Constrainables::type), InstanceLevel<std::u16string>>);
static_assert(std::is_same_v<decltype(BehaviorType::Constrainables::modelType), InstanceLevel<BehaviorModelType>>);
static_assert(std::is_same_v<decltype(BehaviorType::Constrainables::artifactLocation), InstanceLevel<std::u16string>>);
static_assert(std::is_same_v<decltype(BehaviorType::Constrainables::simulationMode), InstanceLevel<SimulationMode>>);
static_assert(std::is_same_v<decltype(BehaviorType::Constrainables::coSimulationOption), InstanceLevel<CoSimulationOption>>);
static_assert(std::is_same_v<decltype(Actor::Constrainables::birthTime), InstanceLevel<double>>);
static_assert(std::is_same_v<decltype(ActorGenerator::Constrainables::type), InstanceLevel<ActorGeneratorType>>);
// InstanceAttachment has no class parameter, so the type of an instance-level member doesn't say
// which class it hangs on. That link is checked at run time by expectMembersInOrder.
static_assert(std::is_same_v<decltype(ActorGenerator::Constrainables::specifiedActors),
                             ConstrainableRelationWithAttachment<Actor, InstanceAttachment>>);
static_assert(std::is_same_v<decltype(ScenarioDescriptor::Constrainables::simulationSettings),
                             ConstrainableRelationWithAttachment<SimulationSettings, InstanceAttachment>>);
static_assert(std::is_same_v<decltype(Holder::Constrainables::kind),
                             ConstrainableRelationWithAttachment<BehaviorType, InstanceAttachment>>);

// One row of the accessor table. The accessors return handles of different types, so the row hides
// each one behind functions of a common type, which lets all of them stand in one vector.
struct Accessor {
    std::string label;
    // Gives the handle's address, not the handle, since the test is about identity: which object
    // comes back, and whether it is the same one next time.
    std::function<void const*()> address;
    std::function<qd::zero::meta::Property()> property;
    // Kept as a function and called in the test body, so building the table does not fetch the
    // expected handle.
    PropertyMember expected;
};

// The accessor is a template argument, so the lambdas capture nothing and call it anew each time
// they run. Taking the address of its result compiles only while it returns a reference.
template <auto Function>
Accessor accessor(std::string label, PropertyMember expected)
{
    return {std::move(label), [] { return static_cast<void const*>(&Function()); },
            [] { return Function().getProperty(); }, expected};
}

// Three things are tested for each row: repeated calls give one object, no two rows share an
// object, and the object stands for the property named beside it. A handle wired to a neighbour's
// property passes the first two and fails the last.
TEST(StaticQueryAccessorTest, EachGivesItsOwnHandleOverItsPropertyOnEveryCall)
{
    using M = MetaPackageKor_datamodel;
    // Accessor and property are paired by hand, so a new accessor is covered only once it has a
    // row. Holder's rows take their properties from MetaPackageHolders, the others from M.
    std::vector<Accessor> const accessors{
        accessor<&SimulationSettings::synchronizationPeriod>("SimulationSettings::synchronizationPeriod",
                                                               propertyOf<&M::m_SimulationSettings_synchronizationPeriod>),
        accessor<&SimulationSettings::stopTime>("SimulationSettings::stopTime", propertyOf<&M::m_SimulationSettings_stopTime>),
        accessor<&BehaviorType::type>("BehaviorType::type", propertyOf<&M::m_BehaviorType_type>),
        accessor<&BehaviorType::modelType>("BehaviorType::modelType", propertyOf<&M::m_BehaviorType_modelType>),
        accessor<&BehaviorType::artifactLocation>("BehaviorType::artifactLocation", propertyOf<&M::m_BehaviorType_artifactLocation>),
        accessor<&BehaviorType::simulationMode>("BehaviorType::simulationMode", propertyOf<&M::m_BehaviorType_simulationMode>),
        accessor<&BehaviorType::coSimulationOption>("BehaviorType::coSimulationOption",
                                                    propertyOf<&M::m_BehaviorType_coSimulationOption>),
        accessor<&Behavior::type>("Behavior::type", propertyOf<&M::m_Behavior_type>),
        accessor<&Behavior::parameters>("Behavior::parameters", propertyOf<&M::m_Behavior_parameters>),
        accessor<&Variable::name>("Variable::name", propertyOf<&M::m_Variable_name>),
        accessor<&Variable::dataType>("Variable::dataType", propertyOf<&M::m_Variable_dataType>),
        accessor<&Variable::busObjLocation>("Variable::busObjLocation", propertyOf<&M::m_Variable_busObjLocation>),
        accessor<&Variable::value>("Variable::value", propertyOf<&M::m_Variable_value>),
        accessor<&Actor::type>("Actor::type", propertyOf<&M::m_Actor_type>),
        accessor<&Actor::birthTime>("Actor::birthTime", propertyOf<&M::m_Actor_birthTime>),
        accessor<&Actor::lifespan>("Actor::lifespan", propertyOf<&M::m_Actor_lifespan>),
        accessor<&Actor::parent>("Actor::parent", propertyOf<&M::m_Actor_parent>),
        accessor<&Actor::pose>("Actor::pose", propertyOf<&M::m_Actor_pose>),
        accessor<&Actor::attributes>("Actor::attributes", propertyOf<&M::m_Actor_attributes>),
        accessor<&Actor::selfBehavior>("Actor::selfBehavior", propertyOf<&M::m_Actor_selfBehavior>),
        accessor<&Actor::isComposite>("Actor::isComposite", propertyOf<&M::m_Actor_isComposite>),
        accessor<&Actor::inhabitants>("Actor::inhabitants", propertyOf<&M::m_Actor_inhabitants>),
        accessor<&Actor::scenarios>("Actor::scenarios", propertyOf<&M::m_Actor_scenarios>),
        accessor<&Actor::actorGenerators>("Actor::actorGenerators", propertyOf<&M::m_Actor_actorGenerators>),
        accessor<&ActorGenerator::name>("ActorGenerator::name", propertyOf<&M::m_ActorGenerator_name>),
        accessor<&ActorGenerator::type>("ActorGenerator::type", propertyOf<&M::m_ActorGenerator_type>),
        accessor<&ActorGenerator::functionName>("ActorGenerator::functionName", propertyOf<&M::m_ActorGenerator_functionName>),
        accessor<&ActorGenerator::specifiedActors>("ActorGenerator::specifiedActors",
                                                   propertyOf<&M::m_ActorGenerator_specifiedActors>),
        accessor<&ScenarioDescriptor::world>("ScenarioDescriptor::world", propertyOf<&M::m_ScenarioDescriptor_world>),
        accessor<&ScenarioDescriptor::simulationSettings>("ScenarioDescriptor::simulationSettings",
                                                          propertyOf<&M::m_ScenarioDescriptor_simulationSettings>),
        accessor<&Holder::settings>("Holder::settings", propertyOf<&MetaPackageHolders::m_Holder_settings>),
        accessor<&Holder::flag>("Holder::flag", propertyOf<&MetaPackageHolders::m_Holder_flag>),
        accessor<&Holder::kind>("Holder::kind", propertyOf<&MetaPackageHolders::m_Holder_kind>),
    };
    // Lives outside the loop so that it gathers the addresses of all rows, across classes as well
    // as within one.
    std::set<void const*> seen;
    for (Accessor const& each : accessors) {
        // The expectations don't stop the loop on failure, so the label is what tells which row a
        // message belongs to.
        SCOPED_TRACE(each.label);
        void const* first = each.address();
        // A second call after the first; an accessor that made a new handle on each call would
        // show up here.
        EXPECT_EQ(each.address(), first);
        // insert reports false in second when the address is already in the set, so two accessors
        // giving the same handle fail at the later row. Listing one accessor twice fails in the
        // same way.
        EXPECT_TRUE(seen.insert(first).second);
        EXPECT_EQ(each.property(), each.expected());
    }
}

// Each member is attached to its holder, over its property, and the members
// stand in field order.
template <class... Member>
void expectMembersInOrder(qd::zero::ModelElement::Constrainables const& holder,
                          std::pair<Member const*, PropertyMember>... members)
{
    // The members have different types, so their addresses are kept as void pointers to be
    // comparable with each other.
    std::vector<void const*> addresses;
    // Generic because each pair has its own Member type, and the fold below calls it once per
    // pair.
    auto check = [&](auto const& member) {
        // Compares addresses, so a member attached to another Constrainables of the same class
        // fails too, as would one still pointing at an object it was copied from.
        EXPECT_EQ(&member.first->getAttachment().getOwner(), &holder);
        EXPECT_EQ(member.first->getProperty(), member.second());
        // The comma fold runs from left to right, so the addresses are collected in the order of
        // the arguments, which is what the final check relies on.
        addresses.push_back(member.first);
    };
    (check(members), ...);
    // Members declared later in a class lie at higher addresses, so ascending addresses mean the
    // arguments were given in declaration order. For example, flag, settings, kind passes only if
    // the fields are declared in that sequence. A field left out of the arguments is not compared
    // at all.
    EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
}

TEST(ConstrainablesTest, MembersFollowTheFieldOrder)
{
    using M = MetaPackageKor_datamodel;
    // Declared before every Constrainables below and so destroyed after them, because each one
    // refers back to the query it was built over.
    qd::zero::query::AbstractQuery query;
    // The const matters: it makes the address of a member a pointer to const, which std::pair then
    // deduces. The helper expects exactly Member const* inside the pair, and a pair holding a
    // pointer to non-const would not match it.
    SimulationSettings::Constrainables const settings(query, SimulationSettings::metaClass(),
                                                      qd::zero::query::SearchClassMatchMode::ExactClass);
    expectMembersInOrder(settings, std::pair{&settings.synchronizationPeriod, propertyOf<&M::m_SimulationSettings_synchronizationPeriod>},
                         std::pair{&settings.stopTime, propertyOf<&M::m_SimulationSettings_stopTime>});

    // The only holder in this test built with IncludeSubclasses. The helper doesn't look at the
    // match mode, so the expected order is stated in the same way as for the others.
    BehaviorType::Constrainables const behaviorType(query, BehaviorType::metaClass(),
                                                    qd::zero::query::SearchClassMatchMode::IncludeSubclasses);
    expectMembersInOrder(behaviorType, std::pair{&behaviorType.type, propertyOf<&M::m_BehaviorType_type>},
                         std::pair{&behaviorType.modelType, propertyOf<&M::m_BehaviorType_modelType>},
                         std::pair{&behaviorType.artifactLocation, propertyOf<&M::m_BehaviorType_artifactLocation>},
                         std::pair{&behaviorType.simulationMode, propertyOf<&M::m_BehaviorType_simulationMode>},
                         std::pair{&behaviorType.coSimulationOption, propertyOf<&M::m_BehaviorType_coSimulationOption>});

    // Variable's dimensions has no query handle; Behavior's map has one after its reference.
    Variable::Constrainables const variable(query, Variable::metaClass(), qd::zero::query::SearchClassMatchMode::ExactClass);
    expectMembersInOrder(variable, std::pair{&variable.name, propertyOf<&M::m_Variable_name>},
                         std::pair{&variable.dataType, propertyOf<&M::m_Variable_dataType>},
                         std::pair{&variable.busObjLocation, propertyOf<&M::m_Variable_busObjLocation>},
                         std::pair{&variable.value, propertyOf<&M::m_Variable_value>});
    Behavior::Constrainables const behavior(query, Behavior::metaClass(), qd::zero::query::SearchClassMatchMode::ExactClass);
    expectMembersInOrder(behavior, std::pair{&behavior.type, propertyOf<&M::m_Behavior_type>},
                         std::pair{&behavior.parameters, propertyOf<&M::m_Behavior_parameters>});

    // Values, then single references, then collections: isComposite moves before parent, attributes after selfBehavior.
    Actor::Constrainables const actor(query, Actor::metaClass(), qd::zero::query::SearchClassMatchMode::ExactClass);
    // Field order differs from index order here. By the indices in the reference tables,
    // attributes is 6 and selfBehavior 7, yet selfBehavior comes first because a single reference
    // precedes a collection.
    expectMembersInOrder(actor, std::pair{&actor.type, propertyOf<&M::m_Actor_type>},
                         std::pair{&actor.birthTime, propertyOf<&M::m_Actor_birthTime>},
                         std::pair{&actor.lifespan, propertyOf<&M::m_Actor_lifespan>},
                         std::pair{&actor.isComposite, propertyOf<&M::m_Actor_isComposite>},
                         std::pair{&actor.parent, propertyOf<&M::m_Actor_parent>},
                         std::pair{&actor.pose, propertyOf<&M::m_Actor_pose>},
                         std::pair{&actor.selfBehavior, propertyOf<&M::m_Actor_selfBehavior>},
                         std::pair{&actor.attributes, propertyOf<&M::m_Actor_attributes>},
                         std::pair{&actor.inhabitants, propertyOf<&M::m_Actor_inhabitants>},
                         std::pair{&actor.scenarios, propertyOf<&M::m_Actor_scenarios>},
                         std::pair{&actor.actorGenerators, propertyOf<&M::m_Actor_actorGenerators>});
    ActorGenerator::Constrainables const generator(query, ActorGenerator::metaClass(),
                                                   qd::zero::query::SearchClassMatchMode::ExactClass);
    // Nothing moves in this class: its collection, specifiedActors, already comes last, so field
    // order and index order agree.
    expectMembersInOrder(generator, std::pair{&generator.name, propertyOf<&M::m_ActorGenerator_name>},
                         std::pair{&generator.type, propertyOf<&M::m_ActorGenerator_type>},
                         std::pair{&generator.functionName, propertyOf<&M::m_ActorGenerator_functionName>},
                         std::pair{&generator.specifiedActors, propertyOf<&M::m_ActorGenerator_specifiedActors>});
    ScenarioDescriptor::Constrainables const descriptor(query, ScenarioDescriptor::metaClass(),
                                                        qd::zero::query::SearchClassMatchMode::ExactClass);
    // Both are single references, so they keep their index order, world at 1 and
    // simulationSettings at 2.
    expectMembersInOrder(descriptor, std::pair{&descriptor.world, propertyOf<&M::m_ScenarioDescriptor_world>},
                         std::pair{&descriptor.simulationSettings, propertyOf<&M::m_ScenarioDescriptor_simulationSettings>});

    // Values first, then references: flag (index 2) stands before settings (index 1).
    Holder::Constrainables const holder(query, Holder::metaClass(), qd::zero::query::SearchClassMatchMode::ExactClass);
    expectMembersInOrder(holder, std::pair{&holder.flag, propertyOf<&MetaPackageHolders::m_Holder_flag>},
                         std::pair{&holder.settings, propertyOf<&MetaPackageHolders::m_Holder_settings>},
                         std::pair{&holder.kind, propertyOf<&MetaPackageHolders::m_Holder_kind>});
}

// Covers the constructor that takes query and match mode as one pair. No class is passed to it, so
// the class has to come from the Constrainables type itself.
TEST(ConstrainablesTest, ThePairFormTakesItsOwnClassWhateverTheQuery)
{
    qd::zero::query::AbstractQuery query;
    // The pair's types are spelled out because deduction would drop the reference and put a copy
    // of the query in the pair. With AbstractQuery& the new object is handed this very query.
    BehaviorType::Constrainables const made(
        std::pair<qd::zero::query::AbstractQuery&, qd::zero::query::SearchClassMatchMode const>(
            query, qd::zero::query::SearchClassMatchMode::IncludeSubclasses));
    // The query was never told about BehaviorType, so this value can't have come from the
    // arguments.
    EXPECT_EQ(made.getMetaClass(), BehaviorType::metaClass());
    // Compared by address: an equal but separate query would not do, since conditions have to
    // reach the query the caller holds.
    EXPECT_EQ(&made.getQuery(), &query);
    // IncludeSubclasses is the mode passed in, so a constructor that settled on ExactClass by
    // itself would fail here.
    EXPECT_EQ(made.getMatchMode(), qd::zero::query::SearchClassMatchMode::IncludeSubclasses);
}

} // namespace
} // namespace vel::test
