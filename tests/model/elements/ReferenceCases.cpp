/*
 * Builds the two tables that let one test run against every reference property: single references
 * in one, lists and containment maps in the other. Function templates turn pointers to typed
 * accessors into rows of type-erased functions, which cast the general ModelElement or Builder
 * back to the concrete class on each call. Each row copies its class description from
 * elementClassCases, looked up by name while the table is built. The tables are made on first use
 * and then shared, while the helpers at the end read a row's collection straight from an owner.
 */
#include "tests/model/elements/ReferenceCases.hpp"

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace vel::test {

namespace {

using M = MetaPackageKor_datamodel;

ElementClassCase const& classNamed(std::string const& name)
{
    // Bound by reference so that the returned row lies in the shared table and not in a local copy
    // that ends with this function.
    auto const& cases = elementClassCases();
    auto const found = std::find_if(cases.begin(), cases.end(), [&](ElementClassCase const& c) { return c.name == name; });
    if (found == cases.end()) {
        // Raised while a table is being built, so a misspelled class name surfaces at the first
        // use of that table. The static there stays uninitialised, and the next call tries again.
        throw std::logic_error("no element class case " + name);
    }
    return *found;
}

// The rows call this on every use and never keep the pointer, so a row holds no tie to a
// particular element.
template <class H>
auto* implOf(ModelElement const& element)
{
    return qd::zero::handleCast<H>(element).getImpl();
}

// H is the owning class and T the class of the target. The accessors are template arguments, so
// most of the lambdas capture nothing.
template <class H, class T, auto Getter, auto Has, auto Setter, auto BasicSetter, auto Record>
ReferenceCase referenceCase(char const* className, char const* name, PropertyMember member, std::size_t index)
{
    ReferenceCase row;
    row.element = classNamed(className);
    row.label = row.element.name + "." + name;
    row.member = member;
    row.index = index;
    // Draws a new identifier on each call, so a test can make several distinct targets in one
    // model.
    row.makeTarget = [](Model const& model) -> ModelElement { return T::create(model, newId()); };
    row.get = [](ModelElement const& owner) -> ModelElement { return (implOf<H>(owner)->*Getter)(); };
    row.has = [](ModelElement const& owner) { return (implOf<H>(owner)->*Has)(); };
    row.set = [](ModelElement const& owner, ModelElement const& target) {
        (implOf<H>(owner)->*Setter)(qd::zero::handleCast<T>(target));
    };
    row.basicSet = [](ModelElement const& owner, ModelElement const& target) {
        (implOf<H>(owner)->*BasicSetter)(qd::zero::handleCast<T>(target));
    };
    // The cast is unchecked: the builder passed in must be one for H, such as the one made by this
    // row's own element.makeBuilder.
    row.record = [](Builder& builder, ModelElement const& target) {
        (static_cast<typename H::Builder&>(builder).*Record)(qd::zero::handleCast<T>(target));
    };
    row.valueOf = [member](ModelElement const& target) {
        return Value::createElementValue(member(), qd::zero::handleCast<T>(target));
    };
    // The Value must hold a T, as the one made by valueOf does.
    row.read = [](Value const& value) -> ModelElement { return value.getValue<T>(); };
    return row;
}

template <class H, class T, auto Getter, auto MutableGetter>
CollectionCase listCase(char const* className, char const* name, PropertyMember member, std::size_t index)
{
    CollectionCase row;
    row.element = classNamed(className);
    row.label = row.element.name + "." + name;
    row.member = member;
    row.index = index;
    // createInto stays empty for a list, and calling an empty std::function throws, so a test has
    // to look at contains first.
    row.contains = false;
    row.add = [](ModelElement const& owner, std::u16string const&) -> ModelElement {
        // Made in the owner's own model, so the caller needn't pass one.
        T const target = T::create(owner->getModel(), newId());
        (implOf<H>(owner)->*MutableGetter)().push_back(target);
        return target;
    };
    row.addToBuilder = [member](Builder& builder, Model const& model, std::u16string const&) -> ModelElement {
        T const target = T::create(model, newId());
        // Goes through the general setOrAdd, so no cast to the concrete builder is needed. The
        // property is named twice: once to say where the value goes, once to make the Value.
        builder.setOrAdd(member(), Value::createElementValue(member(), target));
        return target;
    };
    // The names are put together from the capitalised property name: Inhabitants gives
    // getInhabitants and getInhabitantsMutable. The results are dropped, since only the call
    // matters.
    row.getters = {{std::string("get") + name, [](ModelElement const& owner) { (implOf<H>(owner)->*Getter)(); }},
                   {std::string("get") + name + "Mutable",
                    [](ModelElement const& owner) { (implOf<H>(owner)->*MutableGetter)(); }}};
    return row;
}

// Takes no target class, because the members of both maps are Variables.
template <class H, auto Getter, auto MutableGetter, auto CreateInto>
CollectionCase mapCase(char const* className, char const* name, PropertyMember member, std::size_t index)
{
    CollectionCase row;
    row.element = classNamed(className);
    row.label = row.element.name + "." + name;
    row.member = member;
    row.index = index;
    row.contains = true;
    row.createInto = [](ModelElement const& owner, Builder& variable, boost::uuids::uuid const& id) -> ModelElement {
        return (implOf<H>(owner)->*CreateInto)(Variable::BuilderWrapper{variable}, id);
    };
    // Copies createInto into the lambda, since row is a local that a reference would outlive. It
    // must therefore be assigned above, or an empty function would be copied.
    row.add = [into = row.createInto](ModelElement const& owner, std::u16string const& key) {
        Variable::Builder builder(owner->getModel());
        // The name has to be set before the member is created, because it is the key the member is
        // stored under.
        builder.setName(key);
        return into(owner, builder, newId());
    };
    row.addToBuilder = [member](Builder& builder, Model const& model, std::u16string const& key) -> ModelElement {
        auto variable = std::make_unique<Variable::Builder>(model);
        variable->setName(key);
        // Converted to a pointer to the base builder first, as a unique_ptr to Variable::Builder
        // is a different type and setOrAdd is given a named pointer.
        std::unique_ptr<Builder> child = std::move(variable);
        builder.setOrAdd(member(), child);
        // Only a child builder exists at this point, so there is no element to hand back.
        return {};
    };
    row.getters = {{std::string("get") + name, [](ModelElement const& owner) { (implOf<H>(owner)->*Getter)(); }},
                   {std::string("get") + name + "Mutable",
                    [](ModelElement const& owner) { (implOf<H>(owner)->*MutableGetter)(); }}};
    return row;
}

std::vector<ReferenceCase> makeReferenceCases()
{
    using A = Actor;
    using B = Behavior;
    using D = ScenarioDescriptor;
    // Each index must agree with the property beside it. Actor's jump from 5 to 7 is no slip: 6 is
    // attributes, which stands in the collection table.
    return {
        referenceCase<A, Actor, &A::Impl::getParent, &A::Impl::hasParent, &A::Impl::setParent, &A::Impl::basicSetParent,
                      &A::Impl::BuilderImpl::setParent>("Actor", "parent", propertyOf<&M::m_Actor_parent>, 4),
        referenceCase<A, Variable, &A::Impl::getPose, &A::Impl::hasPose, &A::Impl::setPose, &A::Impl::basicSetPose,
                      &A::Impl::BuilderImpl::setPose>("Actor", "pose", propertyOf<&M::m_Actor_pose>, 5),
        referenceCase<A, Behavior, &A::Impl::getSelfBehavior, &A::Impl::hasSelfBehavior, &A::Impl::setSelfBehavior,
                      &A::Impl::basicSetSelfBehavior, &A::Impl::BuilderImpl::setSelfBehavior>(
            "Actor", "selfBehavior", propertyOf<&M::m_Actor_selfBehavior>, 7),
        referenceCase<B, BehaviorType, &B::Impl::getType, &B::Impl::hasType, &B::Impl::setType, &B::Impl::basicSetType,
                      &B::Impl::BuilderImpl::setType>("Behavior", "type", propertyOf<&M::m_Behavior_type>, 1),
        referenceCase<D, Actor, &D::Impl::getWorld, &D::Impl::hasWorld, &D::Impl::setWorld, &D::Impl::basicSetWorld,
                      &D::Impl::BuilderImpl::setWorld>("ScenarioDescriptor", "world",
                                                       propertyOf<&M::m_ScenarioDescriptor_world>, 1),
        referenceCase<D, SimulationSettings, &D::Impl::getSimulationSettings, &D::Impl::hasSimulationSettings,
                      &D::Impl::setSimulationSettings, &D::Impl::basicSetSimulationSettings,
                      &D::Impl::BuilderImpl::setSimulationSettings>(
            "ScenarioDescriptor", "simulationSettings", propertyOf<&M::m_ScenarioDescriptor_simulationSettings>, 2),
    };
}

std::vector<CollectionCase> makeCollectionCases()
{
    using A = Actor;
    using G = ActorGenerator;
    using B = Behavior;
    // Names are capitalised here, unlike in the reference table, because the getter names are
    // built from them; labels thus read Actor.Inhabitants but Actor.parent.
    return {
        mapCase<A, &A::Impl::getAttributes, &A::Impl::getAttributesMutable, &A::Impl::createIntoAttributes>(
            "Actor", "Attributes", propertyOf<&M::m_Actor_attributes>, 6),
        listCase<A, Actor, &A::Impl::getInhabitants, &A::Impl::getInhabitantsMutable>(
            "Actor", "Inhabitants", propertyOf<&M::m_Actor_inhabitants>, 9),
        listCase<A, Behavior, &A::Impl::getScenarios, &A::Impl::getScenariosMutable>(
            "Actor", "Scenarios", propertyOf<&M::m_Actor_scenarios>, 10),
        listCase<A, ActorGenerator, &A::Impl::getActorGenerators, &A::Impl::getActorGeneratorsMutable>(
            "Actor", "ActorGenerators", propertyOf<&M::m_Actor_actorGenerators>, 11),
        listCase<G, Actor, &G::Impl::getSpecifiedActors, &G::Impl::getSpecifiedActorsMutable>(
            "ActorGenerator", "SpecifiedActors", propertyOf<&M::m_ActorGenerator_specifiedActors>, 4),
        mapCase<B, &B::Impl::getParameters, &B::Impl::getParametersMutable, &B::Impl::createIntoParameters>(
            "Behavior", "Parameters", propertyOf<&M::m_Behavior_parameters>, 2),
    };
}

} // namespace

std::vector<ReferenceCase> const& referenceCases()
{
    // Built on the first call, not at program start, so elementClassCases can be used whatever the
    // order in which other statics are set up.
    static std::vector<ReferenceCase> const cases = makeReferenceCases();
    return cases;
}

std::vector<CollectionCase> const& collectionCases()
{
    static std::vector<CollectionCase> const cases = makeCollectionCases();
    return cases;
}

std::vector<CollectionCase> containmentCases()
{
    std::vector<CollectionCase> maps;
    // The two calls give iterators into the same vector only because collectionCases returns one
    // shared table. Of its six rows, Actor.Attributes and Behavior.Parameters pass, in that order.
    std::copy_if(collectionCases().begin(), collectionCases().end(), std::back_inserter(maps),
                 [](CollectionCase const& row) { return row.contains; });
    return maps;
}

qd::zero::ReferenceCollection& liveCollection(CollectionCase const& row, ModelElement const& owner)
{
    Value const value = owner->getPropertyValue(row.property(), Tag::IN_MEMORY_ONLY);
    // Both casts are unchecked, so the row must describe a collection property of the owner's
    // class. The local Value ends here, and the reference relies on the collection living on in
    // the owner.
    return *static_cast<qd::zero::ReferenceCollection*>(static_cast<qd::zero::AbstractOwnedCollection*>(value.data));
}

std::vector<ModelElement> membersOf(CollectionCase const& row, ModelElement const& owner)
{
    // The handles come back in a vector of their own, so it doesn't follow later changes to the
    // collection.
    return liveCollection(row, owner).getAllValuesAndProxies();
}

std::string testName(std::string label)
{
    // GoogleTest allows only letters, digits and underscores in a parameter's name, so
    // Actor.parent becomes Actor_parent.
    std::replace(label.begin(), label.end(), '.', '_');
    return label;
}

} // namespace vel::test
