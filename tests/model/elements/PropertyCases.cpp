/*
 * Holds the two tables that drive the parameterized element tests, one of element classes and one
 * of their value properties with accessors, index, initial value and sample. The property table
 * takes its class entries from the class table by position, so the order of the classes and the
 * positions used for the rows have to agree. Both tables are built on first use, kept for the rest
 * of the program and handed out by reference, while the lookup for a single class copies out its
 * matching rows.
 */
#include "tests/model/elements/PropertyCases.hpp"

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "tests/model/pattern/generated/Holder.hpp"

namespace vel::test {

namespace {

using M = MetaPackageKor_datamodel;

// Serves the rows of real properties as a Value of another kind than their own; the rows of text
// and bool properties get aReal in the same place.
Value aText()
{
    return textValue(u"not a number");
}

Value aReal()
{
    return realValue(1.0);
}

// A Value of an enumeration that none of BehaviorType's properties has.
Value anActorGeneratorType()
{
    // This is an enumeration Value like those the properties take, so what sets it apart is its
    // enumeration and not its kind.
    return enumValue(package().m_ActorGeneratorTypeEnum, ActorGeneratorType::Function);
}

// A Value of an enumeration that ActorGenerator's type is not.
Value aSimulationMode()
{
    return enumValue(package().m_SimulationModeEnum, SimulationMode::Accelerated);
}

// Calls elementClassCases() before it makes a row, so the class table is complete by then and,
// being finished earlier, is destroyed after the property table.
std::vector<PropertyCase> makeCases()
{
    using S = SimulationSettings;
    using B = BehaviorType;
    using H = Holder;
    // Entries are picked by position: 0 is SimulationSettings, 1 BehaviorType, 2 Holder, 3
    // Variable, 5 Actor and 6 ActorGenerator. A class inserted ahead of another in
    // elementClassCases() shifts these numbers, and the rows would still compile but carry the
    // wrong class.
    ElementClassCase const& settings = elementClassCases()[0];
    ElementClassCase const& behaviorType = elementClassCases()[1];
    ElementClassCase const& holder = elementClassCases()[2];
    ElementClassCase const& variable = elementClassCases()[3];
    // Position 4 is Behavior and is passed over, as is 7, ScenarioDescriptor: neither has a row
    // below, so tests that loop over rows find none for them.
    ElementClassCase const& actor = elementClassCases()[5];
    ElementClassCase const& generator = elementClassCases()[6];
    using V = Variable;
    using A = Actor;
    using G = ActorGenerator;
    // Each row gives the getter, the setter, the builder's setter and getter, then the class
    // entry, name, metamodel property, index, initial value, sample and a Value of another type.
    // For stopTime these include index 2, 0.0 and 12.5. The sample must differ from the initial
    // value, or setting it would be no change. Indices left out, such as 4 for Variable or 4 to 7
    // for Actor, are properties that a new element is expected to have no value of.
    return {
        valueCase<S, double, &S::Impl::getSynchronizationPeriod, &S::Impl::setSynchronizationPeriod,
                  &S::Impl::BuilderImpl::doSetSynchronizationPeriod, &S::Impl::BuilderImpl::getSynchronizationPeriod>(
            settings, "synchronizationPeriod", propertyOf<&M::m_SimulationSettings_synchronizationPeriod>, 1, 0.0, 0.25, aText),
        valueCase<S, double, &S::Impl::getStopTime, &S::Impl::setStopTime, &S::Impl::BuilderImpl::doSetStopTime,
                  &S::Impl::BuilderImpl::getStopTime>(settings, "stopTime", propertyOf<&M::m_SimulationSettings_stopTime>, 2, 0.0,
                                                      12.5, aText),
        valueCase<B, std::u16string, &B::Impl::getType, &B::Impl::setType, &B::Impl::BuilderImpl::doSetType,
                  &B::Impl::BuilderImpl::getType>(behaviorType, "type", propertyOf<&M::m_BehaviorType_type>, 1, u"",
                                                  u"controller", aReal),
        valueCase<B, BehaviorModelType, &B::Impl::getModelType, &B::Impl::setModelType,
                  &B::Impl::BuilderImpl::doSetModelType, &B::Impl::BuilderImpl::getModelType>(
            behaviorType, "modelType", propertyOf<&M::m_BehaviorType_modelType>, 2, BehaviorModelType::Flumoria,
            BehaviorModelType::Caskadeen, anActorGeneratorType),
        valueCase<B, std::u16string, &B::Impl::getArtifactLocation, &B::Impl::setArtifactLocation,
                  &B::Impl::BuilderImpl::doSetArtifactLocation, &B::Impl::BuilderImpl::getArtifactLocation>(
            behaviorType, "artifactLocation", propertyOf<&M::m_BehaviorType_artifactLocation>, 3, u"", u"/opt/models/a.fmu",
            aReal),
        valueCase<B, SimulationMode, &B::Impl::getSimulationMode, &B::Impl::setSimulationMode,
                  &B::Impl::BuilderImpl::doSetSimulationMode, &B::Impl::BuilderImpl::getSimulationMode>(
            behaviorType, "simulationMode", propertyOf<&M::m_BehaviorType_simulationMode>, 4, SimulationMode::Interpreted,
            SimulationMode::Accelerated, anActorGeneratorType),
        valueCase<B, CoSimulationOption, &B::Impl::getCoSimulationOption, &B::Impl::setCoSimulationOption,
                  &B::Impl::BuilderImpl::doSetCoSimulationOption, &B::Impl::BuilderImpl::getCoSimulationOption>(
            behaviorType, "coSimulationOption", propertyOf<&M::m_BehaviorType_coSimulationOption>, 5, CoSimulationOption::InModel,
            CoSimulationOption::RemoteSession, anActorGeneratorType),
        valueCase<V, std::u16string, &V::Impl::getName, &V::Impl::setName, &V::Impl::BuilderImpl::doSetName,
                  &V::Impl::BuilderImpl::getName>(variable, "name", propertyOf<&M::m_Variable_name>, 1, u"", u"speed",
                                                  aReal),
        valueCase<V, std::u16string, &V::Impl::getDataType, &V::Impl::setDataType, &V::Impl::BuilderImpl::doSetDataType,
                  &V::Impl::BuilderImpl::getDataType>(variable, "dataType", propertyOf<&M::m_Variable_dataType>, 2, u"",
                                                      u"double", aReal),
        valueCase<V, std::u16string, &V::Impl::getBusObjLocation, &V::Impl::setBusObjLocation,
                  &V::Impl::BuilderImpl::doSetBusObjLocation, &V::Impl::BuilderImpl::getBusObjLocation>(
            variable, "busObjLocation", propertyOf<&M::m_Variable_busObjLocation>, 3, u"", u"/bus/a", aReal),
        valueCase<V, std::u16string, &V::Impl::getValue, &V::Impl::setValue, &V::Impl::BuilderImpl::doSetValue,
                  &V::Impl::BuilderImpl::getValue>(variable, "value", propertyOf<&M::m_Variable_value>, 5, u"", u"1.5",
                                                   aReal),
        valueCase<A, std::u16string, &A::Impl::getType, &A::Impl::setType, &A::Impl::BuilderImpl::doSetType,
                  &A::Impl::BuilderImpl::getType>(actor, "type", propertyOf<&M::m_Actor_type>, 1, u"", u"pedestrian", aReal),
        valueCase<A, double, &A::Impl::getBirthTime, &A::Impl::setBirthTime, &A::Impl::BuilderImpl::doSetBirthTime,
                  &A::Impl::BuilderImpl::getBirthTime>(actor, "birthTime", propertyOf<&M::m_Actor_birthTime>, 2, 0.0, 3.5, aText),
        valueCase<A, double, &A::Impl::getLifespan, &A::Impl::setLifespan, &A::Impl::BuilderImpl::doSetLifespan,
                  &A::Impl::BuilderImpl::getLifespan>(actor, "lifespan", propertyOf<&M::m_Actor_lifespan>, 3, 0.0, 60.0, aText),
        valueCase<A, bool, &A::Impl::getIsComposite, &A::Impl::setIsComposite, &A::Impl::BuilderImpl::doSetIsComposite,
                  &A::Impl::BuilderImpl::getIsComposite>(actor, "isComposite", propertyOf<&M::m_Actor_isComposite>, 8, false,
                                                         true, aReal),
        valueCase<G, std::u16string, &G::Impl::getName, &G::Impl::setName, &G::Impl::BuilderImpl::doSetName,
                  &G::Impl::BuilderImpl::getName>(generator, "name", propertyOf<&M::m_ActorGenerator_name>, 1, u"", u"crowd",
                                                  aReal),
        valueCase<G, ActorGeneratorType, &G::Impl::getType, &G::Impl::setType, &G::Impl::BuilderImpl::doSetType,
                  &G::Impl::BuilderImpl::getType>(generator, "type", propertyOf<&M::m_ActorGenerator_type>, 2,
                                                  ActorGeneratorType::Specified, ActorGeneratorType::Function, aSimulationMode),
        valueCase<G, std::u16string, &G::Impl::getFunctionName, &G::Impl::setFunctionName,
                  &G::Impl::BuilderImpl::doSetFunctionName, &G::Impl::BuilderImpl::getFunctionName>(
            generator, "functionName", propertyOf<&M::m_ActorGenerator_functionName>, 3, u"", u"spawnCrowd", aReal),
        valueCase<H, bool, &H::Impl::getFlag, &H::Impl::setFlag, &H::Impl::BuilderImpl::doSetFlag,
                  &H::Impl::BuilderImpl::getFlag>(holder, "flag", propertyOf<&MetaPackageHolders::m_Holder_flag>, 2, false, true, aReal),
    };
}

} // namespace

std::vector<ElementClassCase> const& elementClassCases()
{
    // Built once, on the first call, and const, so it never grows and references to its entries
    // stay valid. A new class goes at the end, where it shifts no position that makeCases() uses.
    static std::vector<ElementClassCase> const cases{elementClassCase<SimulationSettings>("SimulationSettings"),
                                                     elementClassCase<BehaviorType>("BehaviorType"),
                                                     elementClassCase<Holder>("Holder"),
                                                     elementClassCase<Variable>("Variable"),
                                                     elementClassCase<Behavior>("Behavior"),
                                                     elementClassCase<Actor>("Actor"),
                                                     elementClassCase<ActorGenerator>("ActorGenerator"),
                                                     elementClassCase<ScenarioDescriptor>("ScenarioDescriptor")};
    return cases;
}

// Gives an empty vector for a class without rows, which callers must allow for before taking the
// first one. The rows keep the order of the table.
std::vector<PropertyCase> valuePropertyCasesOf(ElementClassCase const& element)
{
    std::vector<PropertyCase> rows;
    for (PropertyCase const& row : valuePropertyCases()) {
        // Matches by name, so the names in elementClassCases() have to be unique; two entries with
        // one name would each get the rows of both.
        if (row.element.name == element.name) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<PropertyCase> const& valuePropertyCases()
{
    // As a function-local static this runs makeCases() once, on the first call, and a second
    // thread calling at that moment waits for it.
    static std::vector<PropertyCase> const cases = makeCases();
    return cases;
}

} // namespace vel::test
