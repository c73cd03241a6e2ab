// What the metamodel's build registers for the framework, reached the way the
// framework reaches it: the collection of a property through the creator
// registered for the property's type, a builder through the class's
// instantiateBuilder, an enumeration's serializers by type and format, the
// types by their names.

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"
#include "values/primitive/PrimitiveSequence.hpp"
#include "values/primitive/PrimitiveSet.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/meta/AbstractMetaPackage.hpp"
#include "qd/zero/meta/Class.hpp"
#include "qd/zero/meta/Enum.hpp"
#include "qd/zero/meta/MetaRegistry.hpp"
#include "qd/zero/meta/Property.hpp"
#include "qd/zero/meta/PropertySerializerRegistry.hpp"
#include "values/serializers/EnumPropertySerializers.hpp"
#include "values/value/ValueHelpers.hpp"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vel::test {
namespace {

using qd::zero::AbstractOwnedCollection;
using Registry = qd::zero::meta::MetaRegistry;
using M = MetaPackageKor_datamodel;

// The first call in the process builds the metamodel, so every test that goes through here can run
// alone or in any order.
M& package()
{
    return *M::getInstance();
}

// The call to package() is made for its effect: it ensures that the metamodel has registered its
// creators, factories and names before a test asks the registry for them.
Registry& registry()
{
    package();
    return Registry::getInstance();
}

// ---------------------------------------------------------------- collections

struct CollectionCase {
    std::string label;
    // A function instead of the property itself, so that filling the table does not touch the
    // metamodel; the property is fetched when the row is checked.
    std::function<qd::zero::meta::Property const&()> property;
    // Whether the collection the framework gets is what the creator must build.
    std::function<bool(AbstractOwnedCollection const*)> expected;
};

// Makes a check for a sequence of elements of exactly type T. For a null pointer or another kind
// of collection the dynamic_cast gives null, so the check returns false and the later conditions
// are not evaluated. In the table below, single references expect `unique` to be true and lists
// expect false.
template <class T>
std::function<bool(AbstractOwnedCollection const*)> elementSequence(bool unique)
{
    return [unique](AbstractOwnedCollection const* made) {
        auto const* sequence = dynamic_cast<qd::zero::ElementSequence<T> const*>(made);
        return sequence && sequence->isUnique() == unique && sequence->getGenericInterface() &&
               sequence->getGenericInterface()->isSequenceInterface() && sequence->size() == 0;
    };
}

// Besides the set's type, this checks that its generic interface is the wrapper for this very set
// type. A missing interface fails as well, because dynamic_cast of a null pointer yields null.
template <class T>
std::function<bool(AbstractOwnedCollection const*)> unorderedSet()
{
    return [](AbstractOwnedCollection const* made) {
        auto const* set = dynamic_cast<qd::zero::UnorderedElementSet<T> const*>(made);
        return set && dynamic_cast<qd::zero::WrapperInterface<qd::zero::UnorderedElementSet<T>> const*>(
                          set->getGenericInterface()) != nullptr &&
               set->size() == 0;
    };
}

// The counterpart of elementSequence for values of an enumeration, which are held in a
// PrimitiveSequence. Here the generic interface only has to exist; its kind is not examined.
template <class E>
std::function<bool(AbstractOwnedCollection const*)> enumSequence(bool unique)
{
    return [unique](AbstractOwnedCollection const* made) {
        auto const* sequence = dynamic_cast<qd::zero::PrimitiveSequence<E> const*>(made);
        return sequence && sequence->isUnique() == unique && sequence->getGenericInterface() && sequence->empty();
    };
}

// The member pointer is a template argument, so the lambda needs no capture. The explicit return
// type matters: without it the lambda would return a copy of the handle, and the function would
// then refer to a temporary.
template <auto Member>
std::function<qd::zero::meta::Property const&()> property()
{
    return [] () -> qd::zero::meta::Property const& { return package().*Member; };
}

// One property of each kind the schema has, and of each type kind.
std::vector<CollectionCase> collectionCases()
{
    // The expected collection follows from the property's kind and its type: single values give a
    // unique sequence, lists a sequence that allows duplicates, and the keyed map an unordered
    // set. The text property closes the table as the opposite case, where createCollection must
    // return null.
    return {
        {"a single reference to an Actor", property<&M::m_Actor_parent>(), elementSequence<Actor>(true)},
        {"a single reference to SimulationSettings", property<&M::m_ScenarioDescriptor_simulationSettings>(),
         elementSequence<SimulationSettings>(true)},
        {"a list of Actors", property<&M::m_Actor_inhabitants>(), elementSequence<Actor>(false)},
        {"a list of ActorGenerators", property<&M::m_Actor_actorGenerators>(), elementSequence<ActorGenerator>(false)},
        {"a list of Behaviors", property<&M::m_Actor_scenarios>(), elementSequence<Behavior>(false)},
        {"a keyed map of Variables", property<&M::m_Actor_attributes>(), unorderedSet<Variable>()},
        {"a reference to a BehaviorType", property<&M::m_Behavior_type>(), elementSequence<BehaviorType>(true)},
        {"a reference to a ScenarioDescriptor's world", property<&M::m_ScenarioDescriptor_world>(),
         elementSequence<Actor>(true)},
        {"an ActorGeneratorType", property<&M::m_ActorGenerator_type>(), enumSequence<ActorGeneratorType>(true)},
        {"a BehaviorModelType", property<&M::m_BehaviorType_modelType>(), enumSequence<BehaviorModelType>(true)},
        {"a CoSimulationOption", property<&M::m_BehaviorType_coSimulationOption>(), enumSequence<CoSimulationOption>(true)},
        {"a SimulationMode", property<&M::m_BehaviorType_simulationMode>(), enumSequence<SimulationMode>(true)},
        {"a text (no creator of the library's)", property<&M::m_Actor_type>(),
         [](AbstractOwnedCollection const* made) { return made == nullptr; }},
    };
}

class TypeRegistrationTest : public ::testing::Test {
protected:
    // Must be declared before `owner`: members are initialised in order of declaration, and the
    // owner is created in this model.
    qd::zero::Model model = qd::zero::Model::create();
    Actor owner = Actor::create(model, qd::zero::generateNewUuid());
};

TEST_F(TypeRegistrationTest, TheFrameworkGetsTheCollectionOfEachKindOfPropertyFromItsTypesCreator)
{
    // The rows run in one test, so the label in the trace is what identifies a failing row. The
    // checks are EXPECTs, which lets the remaining rows run after a failure.
    for (CollectionCase const& row : collectionCases()) {
        SCOPED_TRACE(row.label);
        // The caller owns the returned collection; the unique_ptr releases it at the end of each
        // row.
        std::unique_ptr<AbstractOwnedCollection> const made = registry().createCollection(owner, row.property());
        EXPECT_TRUE(row.expected(made.get()));
        // The text row legitimately yields null, so the collection is examined only if there is
        // one. For the other rows, a null result has already failed the check above.
        if (made) {
            // The collection must also know the property it was made for and that property's type,
            // which the check of its C++ type cannot show.
            EXPECT_EQ(made->getCollectionProperty(), row.property());
            EXPECT_EQ(made->getCollectionType(), row.property()->getType());
        }
    }
}

// The creation operations of a metamodel package, for a property of the test's own.
class ScratchPackage : public qd::zero::meta::AbstractMetaPackage {
public:
    using AbstractMetaPackage::createProperty;
};

TEST_F(TypeRegistrationTest, AnUnorderedPropertyOfAnEnumerationGetsASetWithoutGenericInterface)
{
    // registry() runs the metamodel's build if it has not happened yet. It has to come before the
    // transaction below, or the build would become part of what is abandoned.
    Registry& meta = registry();
    // The order of these locals matters because they are destroyed in reverse: the collections and
    // the property handle go first, then the transaction is abandoned, then the thaw ends, and the
    // registry's mutex is released last.
    std::lock_guard lock(meta.getMutex());
    qd::zero::Model const metaModel = meta.getModel();
    qd::zero::Model::Thawer const thawed = meta.getFreezer().thaw();
    qd::zero::Transaction const scratch = metaModel->beginTransaction(true); // abandoned: nothing stays
    ScratchPackage creator;
    // The schema used by the table above has no unordered property of an enumeration, so one is
    // made here. A newly generated identifier keeps it from clashing with an existing element.
    qd::zero::meta::Property const modes = creator.createProperty(
        u"modes", qd::zero::ValueFlags::Set, false, boost::uuids::to_string(qd::zero::generateNewUuid()));
    // The type has to be set before createCollection is called, because the creator is found
    // through the property's type.
    modes->setType(package().m_SimulationModeEnum);

    std::unique_ptr<AbstractOwnedCollection> const made = meta.createCollection(owner, modes);
    auto const* set = dynamic_cast<qd::zero::PrimitiveSet<SimulationMode> const*>(made.get());
    // An ASSERT, since the following lines dereference the set. A sequence or a null result would
    // both end the test here.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getGenericInterface(), nullptr);
    EXPECT_TRUE(set->empty());

    // Changing the same property to ordered must switch the result from a set to a sequence, which
    // shows that the creator reads the ordering at each call. The sequence is expected not to be
    // unique and, unlike the set, to have a generic interface.
    modes->setIsOrdered(true);
    std::unique_ptr<AbstractOwnedCollection> const ordered = meta.createCollection(owner, modes);
    EXPECT_TRUE(enumSequence<SimulationMode>(false)(ordered.get()));
}

// ---------------------------------------------------------------- builders

struct BuilderCase {
    std::string label;
    // Fetched through a function for the same reason as the property in CollectionCase: the row
    // can be built without asking for the class.
    std::function<qd::zero::meta::Class const&()> metaClass;
    // The number the implementation class states at compile time, compared below with the size of
    // the builder's bit set.
    std::size_t propertyCount;
    std::function<bool(qd::zero::ModelElement::Builder const*)> ofClass;
};

// H is one of the model's handle types. It supplies everything the row needs: its metaclass, the
// property count of its Impl, and its nested Builder. Since the builder arrives as a pointer to
// the common base, a dynamic_cast to H::Builder tells whether the right class's factory was used.
template <class H>
BuilderCase builderCase(std::string label)
{
    return {std::move(label), [] () -> qd::zero::meta::Class const& { return H::metaClass(); }, H::Impl::propertyCount,
            [](qd::zero::ModelElement::Builder const* made) {
                return dynamic_cast<typename H::Builder const*>(made) != nullptr;
            }};
}

TEST_F(TypeRegistrationTest, EachClassGivesTheFrameworkAnEmptyBuilderOfItsOwn)
{
    std::vector<BuilderCase> const classes{
        builderCase<Actor>("Actor"),
        builderCase<ActorGenerator>("ActorGenerator"),
        builderCase<Behavior>("Behavior"),
        builderCase<BehaviorType>("BehaviorType"),
        builderCase<ScenarioDescriptor>("ScenarioDescriptor"),
        builderCase<SimulationSettings>("SimulationSettings"),
        builderCase<Variable>("Variable"),
    };
    for (BuilderCase const& row : classes) {
        SCOPED_TRACE(row.label);
        // Goes through the metaclass, without naming the concrete builder type. A factory
        // registered for the wrong class would therefore show up in the next line.
        std::unique_ptr<qd::zero::ModelElement::Builder> const builder = row.metaClass()->instantiateBuilder(model);
        // A null builder fails here too, as the cast of null is null, so the dereferences below
        // are reached only with a builder of the right type.
        ASSERT_TRUE(row.ofClass(builder.get()));
        EXPECT_EQ(builder->getModel(), model);
        EXPECT_EQ(builder->getMetaClass(), row.metaClass());
        // The bit set has one bit more than the class has properties. All bits must be clear, as
        // nothing has been set on the builder yet.
        EXPECT_EQ(builder->bits.size(), row.propertyCount + 1);
        EXPECT_TRUE(builder->bits.none());
        // Creates an element from the untouched builder, so the class must allow creation with no
        // property set. The result's metaclass confirms that builder and element belong to the
        // same class.
        qd::zero::ModelElement const made = builder->create(qd::zero::generateNewUuid());
        EXPECT_EQ(made->getMetaClass(), row.metaClass());
    }
}

TEST_F(TypeRegistrationTest, NoEnumerationHasABuilderFactory)
{
    for (qd::zero::meta::Enum const* enumeration : {&package().m_ActorGeneratorTypeEnum, &package().m_BehaviorModelTypeEnum,
                                                    &package().m_CoSimulationOptionEnum, &package().m_SimulationModeEnum}) {
        // The collection creator is checked first so that the missing builder factory means
        // something: the enumeration is known to the registry and lacks only the factory.
        EXPECT_NE(registry().getCollectionCreator(*enumeration), nullptr);
        EXPECT_EQ(registry().getBuilderFactory(*enumeration), nullptr);
    }
}

// ---------------------------------------------------------------- serializers

TEST(SerializerRegistrationTest, EachEnumerationHasItsThreeTextFormatsAndNoClassHasAny)
{
    // Has to come first. The serializer registry is obtained directly instead of through
    // registry(), so this call is what ensures that the build has filled it.
    M& p = package();
    auto& serializers = qd::zero::meta::PropertySerializerRegistry::getInstance();
    struct Format {
        char const* name;
        std::u16string text; // of SimulationMode Accelerated
        std::function<bool(qd::zero::meta::PropertySerializer const*)> ofClass;
    };
    // The default format and PublicID write the same text for this literal, so the text cannot
    // tell them apart; the cast to the serializer's class does. The ID format writes the literal's
    // number as text.
    std::vector<Format> const formats{
        {"", u"Accelerated",
         [](auto const* s) { return dynamic_cast<qd::zero::meta::EnumPropertySerializerAsName<SimulationMode> const*>(s); }},
        {"ID", u"2",
         [](auto const* s) { return dynamic_cast<qd::zero::meta::EnumPropertySerializerAsValue<SimulationMode> const*>(s); }},
        {"PublicID", u"Accelerated",
         [](auto const* s) {
             return dynamic_cast<qd::zero::meta::EnumPropertySerializerAsPublicId<SimulationMode> const*>(s);
         }},
    };
    qd::zero::Value const accelerated(p.m_SimulationModeEnum, SimulationMode::Accelerated, qd::zero::ValueFlags::Single);
    for (Format const& format : formats) {
        SCOPED_TRACE(format.name);
        qd::zero::meta::PropertySerializer const* serializer =
            serializers.getPropertySerializer(p.m_SimulationModeEnum, format.name);
        // Also stops the test when no serializer was found: the cast of a null pointer gives null,
        // and the lines below would otherwise dereference it.
        ASSERT_TRUE(format.ofClass(serializer));
        EXPECT_EQ(serializer->serializeValue(accelerated), format.text);
        // Parsing the expected text must give back an equal value, so both directions of each
        // format are covered.
        EXPECT_EQ(serializer->parseValue(format.text, p.m_SimulationModeEnum), accelerated);
    }
    for (qd::zero::meta::Enum const* enumeration : {&p.m_ActorGeneratorTypeEnum, &p.m_BehaviorModelTypeEnum,
                                                    &p.m_CoSimulationOptionEnum, &p.m_SimulationModeEnum}) {
        // The count catches an additional or a missing format, while the lookups below check the
        // three formats by name. For the other enumerations the serializers' classes and texts are
        // not examined.
        EXPECT_EQ(serializers.serializerCount(*enumeration), 3u);
        for (Format const& format : formats) {
            EXPECT_NE(serializers.getPropertySerializer(*enumeration, format.name), nullptr);
        }
    }
    for (qd::zero::meta::Class const* type : {&p.m_ActorClass, &p.m_ActorGeneratorClass, &p.m_BehaviorClass,
                                              &p.m_BehaviorTypeClass, &p.m_ScenarioDescriptorClass,
                                              &p.m_SimulationSettingsClass, &p.m_VariableClass}) {
        // Serializers of this kind belong to enumerations only, so a class that had even one would
        // fail here.
        EXPECT_EQ(serializers.serializerCount(*type), 0u);
    }
}

// ---------------------------------------------------------------- type names

TEST(TypeNamesTest, EveryTypeIsFoundUnderItsScopedAndItsDottedName)
{
    M& p = package();
    struct Named {
        char const* scoped;
        char const* dotted;
        // Declared as the general Type so that one table can hold both classes and enumerations.
        qd::zero::meta::Type type;
    };
    // Seven classes and four enumerations. A type added to the schema needs a row here, because
    // the loop checks only what the table lists and would not notice its absence.
    std::vector<Named> const types{
        {"vel::Actor", "vel.Actor", p.m_ActorClass},
        {"vel::ActorGenerator", "vel.ActorGenerator", p.m_ActorGeneratorClass},
        {"vel::Behavior", "vel.Behavior", p.m_BehaviorClass},
        {"vel::BehaviorType", "vel.BehaviorType", p.m_BehaviorTypeClass},
        {"vel::ScenarioDescriptor", "vel.ScenarioDescriptor", p.m_ScenarioDescriptorClass},
        {"vel::SimulationSettings", "vel.SimulationSettings", p.m_SimulationSettingsClass},
        {"vel::Variable", "vel.Variable", p.m_VariableClass},
        {"vel::ActorGeneratorType", "vel.ActorGeneratorType", p.m_ActorGeneratorTypeEnum},
        {"vel::BehaviorModelType", "vel.BehaviorModelType", p.m_BehaviorModelTypeEnum},
        {"vel::CoSimulationOption", "vel.CoSimulationOption", p.m_CoSimulationOptionEnum},
        {"vel::SimulationMode", "vel.SimulationMode", p.m_SimulationModeEnum},
    };
    for (Named const& each : types) {
        SCOPED_TRACE(each.dotted);
        // Both spellings must lead to the same type object, which is compared with the package's
        // own member. A name registered for the wrong type therefore fails, not just a missing
        // one.
        EXPECT_EQ(registry().getType(each.scoped), each.type);
        EXPECT_EQ(registry().getType(each.dotted), each.type);
    }
    // Every type is registered under the empty name too, each replacing the one
    // before: the last of them, SimulationMode, keeps it.
    EXPECT_EQ(registry().getType(""), p.m_SimulationModeEnum);
}

} // namespace
} // namespace vel::test
