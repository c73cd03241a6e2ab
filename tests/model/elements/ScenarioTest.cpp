// A whole scenario in one model: a descriptor whose world actor has
// inhabitants with named attribute variables, a behavior with parameters and
// a behavior type, a generator and simulation settings. Changed in one
// transaction, it commits a report of exactly what changed; abandoned, nested
// or not, it comes back exactly as it was, created elements dead and
// destroyed ones alive again.

#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "tests/model/support/ModelState.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vel::test {
namespace {

// Builds one linked scenario in the constructor, then edits it inside transactions and compares
// either the restored state or the commit report with what the edits should have caused. held()
// files each element in `elements`, and that order gives both the snapshot from state() and the
// "#n" names from label(). edits() returns the changes as separate steps, so a test can split them
// between an outer and a nested transaction; elements they make go into `created`. A test that
// runs the steps again has to clear `created` first.
class ScenarioTest : public ModelTest {
protected:
    ScenarioTest()
    {
        settings = held(SimulationSettings::create(model, newId()));
        settings->setStopTime(10.0);
        settings->setSynchronizationPeriod(0.01);

        behaviorType = held(BehaviorType::create(model, newId()));
        behaviorType->setType(u"controller");
        behaviorType->setModelType(BehaviorModelType::Zanthobex);
        behavior = held(Behavior::create(model, newId()));
        behavior->setType(behaviorType);
        gain = held(behavior->createIntoParameters(variable(u"gain", {1}), newId()));
        held(behavior->createIntoParameters(variable(u"limits", {2}), newId()));

        world = held(Actor::create(model, newId()));
        world->setType(u"world");
        world->setIsComposite(true);
        car = held(Actor::create(model, newId()));
        car->setType(u"car");
        car->setParent(world);
        speed = held(car->createIntoAttributes(variable(u"speed", {1}), newId()));
        position = held(car->createIntoAttributes(variable(u"position", {3}), newId()));
        car->setPose(position);
        car->setSelfBehavior(behavior);

        // The second inhabitant through a builder, its attributes cascaded.
        Actor::Builder truckBuilder(model);
        truckBuilder.setType(u"truck");
        truckBuilder.setParent(world);
        truckBuilder.addAttributes(variableBuilder(u"load", {1}));
        truck = held(qd::zero::handleCast<Actor>(truckBuilder.create(newId())));
        // The builder made this Variable as part of the truck, so it has to be fetched by name
        // before it can be held.
        load = held(truck->getAttributes()[u"load"]);

        // The order matters: edits() erases the truck as entry 1, and the report test expects the
        // old list to be car, then truck.
        world->getInhabitantsMutable().push_back(car);
        world->getInhabitantsMutable().push_back(truck);
        world->getScenariosMutable().push_back(behavior);

        generator = held(ActorGenerator::create(model, newId()));
        generator->setName(u"traffic");
        generator->setType(ActorGeneratorType::Function);
        generator->setFunctionName(u"spawnTraffic");
        generator->getSpecifiedActorsMutable().push_back(car);
        world->getActorGeneratorsMutable().push_back(generator);

        descriptor = held(ScenarioDescriptor::create(model, newId()));
        descriptor->setWorld(world);
        descriptor->setSimulationSettings(settings);
    }

    template <class H>
    H held(H const& element)
    {
        elements.push_back(element);
        return element;
    }

    std::unique_ptr<Variable::Builder> variableBuilder(std::u16string const& name, std::initializer_list<int> dimensions)
    {
        auto builder = std::make_unique<Variable::Builder>(model);
        builder->setName(name);
        builder->setDataType(u"double");
        // One call per value: {3} gives one dimension, and an empty list, as for gravity, gives
        // none.
        for (int each : dimensions) {
            builder->addDimensions(each);
        }
        return builder;
    }

    // A builder kept by the test, as createInto leaves its builder to the caller.
    Variable::BuilderWrapper variable(std::u16string const& name, std::initializer_list<int> dimensions)
    {
        // Held by pointer, so a growing vector moves the pointers and leaves the builders wrapped
        // earlier where they are.
        builders.push_back(variableBuilder(name, dimensions));
        return Variable::BuilderWrapper{*builders.back()};
    }

    std::vector<std::string> state() const { return ModelState(elements).lines(); }

    // Names an element by its place in `elements`: settings is "#0", behaviorType "#1", the car
    // "#6". Elements made by edits() are not held and share the name "another element".
    std::string label(ModelElement const& element) const
    {
        auto const found = std::find(elements.begin(), elements.end(), element);
        return found == elements.end() ? "another element" : "#" + std::to_string(found - elements.begin());
    }

    // The changed elements that are still alive: the framework also lists the
    // destroyed ones there, with what their destruction cleared.
    std::map<std::string, std::set<std::size_t>> changedProperties(qd::zero::ChangeReport const& report) const
    {
        std::map<std::string, std::set<std::size_t>> changed;
        for (qd::zero::ChangeReport::Change const& change : report.changed) {
            if (!change.element) {
                continue;
            }
            // The entry is made before any bit is looked at, so a live element reported with no
            // changed property shows up as an empty set and fails an exact comparison.
            std::set<std::size_t>& bits = changed[label(change.element)];
            for (std::size_t bit = 0; bit < change.storage->bits.size(); ++bit) {
                if (change.storage->bits.test(bit)) {
                    bits.insert(bit);
                }
            }
        }
        return changed;
    }

    // The edits of the scenario, in order; the elements they create are kept in `created`.
    std::vector<std::function<void()>> edits()
    {
        // Ten steps that capture no local of this method, only the fixture, so they stay usable
        // after it returns. Their order is fixed: the truck leaves the inhabitants in the fifth
        // and is destroyed in the sixth.
        return {
            [&] { speed->setName(u"velocity"); },
            [&] { position->getDimensionsMutable().push_back(4); },
            [&] { car->setLifespan(30.0); },
            [&] { created.push_back(world->createIntoAttributes(variable(u"gravity", {}), newId())); },
            [&] {
                auto& inhabitants = world->getInhabitantsMutable();
                inhabitants.erase(inhabitants.begin() + 1);
                Actor const bus = Actor::create(model, newId());
                created.push_back(bus);
                inhabitants.push_back(bus);
                generator->getSpecifiedActorsMutable().push_back(bus);
            },
            [&] { truck->destroy(); },
            [&] { generator->setType(ActorGeneratorType::Specified); },
            [&] {
                SimulationSettings const longer = SimulationSettings::create(model, newId());
                created.push_back(longer);
                descriptor->setSimulationSettings(longer);
            },
            [&] { behaviorType->setSimulationMode(SimulationMode::Accelerated); },
            [&] { gain->setName(u"kp"); },
        };
    }

    std::vector<ModelElement> elements;
    // Filled in order of creation: gravity, bus, then the longer settings. The report's own list
    // is compared with it in that order.
    std::vector<ModelElement> created;
    std::vector<std::unique_ptr<Variable::Builder>> builders;
    SimulationSettings settings;
    BehaviorType behaviorType;
    Behavior behavior;
    Variable gain;
    Actor world;
    Actor car;
    Variable speed;
    Variable position;
    Actor truck;
    Variable load;
    ActorGenerator generator;
    ScenarioDescriptor descriptor;
};

TEST_F(ScenarioTest, AnAbandonedTransactionNestedOrNotRestoresTheScenarioExactly)
{
    enum class Inner { None, Committed, Abandoned };
    // Taken once for the three rounds, so a leftover of one round also fails the later ones.
    std::vector<std::string> const before = state();
    for (Inner const inner : {Inner::None, Inner::Committed, Inner::Abandoned}) {
        SCOPED_TRACE(static_cast<int>(inner));
        created.clear();
        std::vector<std::function<void()>> const steps = edits();
        std::size_t const commits = reports.size();
        {
            qd::zero::Transaction outer = model->beginTransaction(true);
            // With ten steps, a nested round runs 0 to 4 in the outer transaction and 5 to 9 in
            // the nested one; without nesting the outer runs them all.
            std::size_t const half = inner == Inner::None ? steps.size() : steps.size() / 2;
            for (std::size_t i = 0; i < half; ++i) {
                steps[i]();
            }
            if (inner != Inner::None) {
                // Lives in this block only, so without commit() it is abandoned here, while
                // `outer` is still open.
                qd::zero::Transaction nested = model->beginTransaction(true);
                for (std::size_t i = half; i < steps.size(); ++i) {
                    steps[i]();
                }
                if (inner == Inner::Committed) {
                    nested.commit();
                }
            }
            // Destroying the truck is step 5, which falls in the nested half: only an abandoned
            // nested transaction has brought it back by now.
            EXPECT_EQ(static_cast<bool>(truck), inner == Inner::Abandoned);
        }
        EXPECT_EQ(state(), before);
        // Even a committed nested transaction reports nothing when the outer one is abandoned.
        EXPECT_EQ(reports.size(), commits);
        for (ModelElement const& gone : created) {
            EXPECT_FALSE(gone);
        }
        EXPECT_TRUE(truck);
        EXPECT_TRUE(load);
        EXPECT_EQ(truck->getAttributes()[u"load"], load);
        EXPECT_EQ(car->getAttributes()[u"speed"], speed);
    }
}

TEST_F(ScenarioTest, ACommitReportsExactlyWhatChanged)
{
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        for (auto const& edit : edits()) {
            edit();
        }
        transaction.commit();
    }
    qd::zero::ChangeReport const& report = lastReport();
    EXPECT_EQ(report.created, created);
    // Compared by implementation pointer and without regard to order. The load is destroyed along
    // with the truck that contains it; no edit names it.
    std::set<void const*> destroyed;
    for (ModelElement const& each : report.destroyed) {
        destroyed.insert(each.getImpl());
    }
    EXPECT_EQ(destroyed, (std::set<void const*>{truck.getImpl(), load.getImpl()}));

    // Each element changed, under its place in the scenario, with the indices of its changed properties.
    std::map<std::string, std::set<std::size_t>> const expected{
        {label(speed), {1}},     {label(position), {4}},  {label(car), {3, 6}},
        {label(world), {6, 9}},  {label(generator), {2, 4}}, {label(descriptor), {2}},
        {label(behaviorType), {4}}, {label(behavior), {2}}, {label(gain), {1}},
    };
    // Renames reach the container: speed's new name puts 6, the attributes, on the car, and gain's
    // puts 2 on the behavior. On the world, 6 is the new gravity and 9 the inhabitants. The truck
    // and its load are absent because they are dead.
    EXPECT_EQ(changedProperties(report), expected);

    auto oldValue = [&](ModelElement const& element, qd::zero::meta::Property const& property) {
        qd::zero::ChangeReport::Change const* change = report.find(element);
        // A missing change is a recorded failure and an empty Value, so the comparisons after it
        // still run instead of reading through null.
        if (!change) {
            ADD_FAILURE() << label(element) << " is not reported changed";
            return Value();
        }
        return change->storage->getOldValue(property, Tag::PUBLIC_ACCESS);
    };
    EXPECT_EQ(oldValue(speed, package().m_Variable_name), textValue(u"speed"));
    EXPECT_EQ(oldValue(car, package().m_Actor_lifespan), realValue(0.0));
    EXPECT_EQ(oldValue(generator, package().m_ActorGenerator_type),
              enumValue(package().m_ActorGeneratorTypeEnum, ActorGeneratorType::Function));
    EXPECT_EQ(oldValue(descriptor, package().m_ScenarioDescriptor_simulationSettings).getValue<SimulationSettings>(),
              settings);
    Value const oldInhabitants = oldValue(world, package().m_Actor_inhabitants);
    // The untyped data is first read as AbstractOwnedCollection and only then cast down, since a
    // cast from void straight to the derived type would skip any pointer adjustment.
    auto const* old = static_cast<qd::zero::ReferenceCollection const*>(
        static_cast<qd::zero::AbstractOwnedCollection const*>(oldInhabitants.data));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getAllValuesAndProxies(), (std::vector<ModelElement>{car, truck}));
}

TEST_F(ScenarioTest, ChangedBackInOneTransactionTheScenarioReportsNothing)
{
    std::size_t const commits = reports.size();
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        speed->setName(u"velocity");
        speed->setName(u"speed");
        car->setLifespan(30.0);
        car->setLifespan(0.0);
        descriptor->setWorld(car);
        descriptor->setWorld(world);
        generator->getSpecifiedActorsMutable().push_back(world);
        // Entry 0 is the car from the setup, so entry 1 is the world pushed just before.
        generator->getSpecifiedActorsMutable().erase(generator->getSpecifiedActorsMutable().begin() + 1);
        transaction.commit();
    }
    // Without a new report, lastReport() would be one left by the setup.
    ASSERT_GT(reports.size(), commits);
    // A rename takes the Variable out of its map and back in: a map of two keeps that change.
    EXPECT_EQ(changedProperties(lastReport()), (std::map<std::string, std::set<std::size_t>>{{label(car), {6}}}));
}

} // namespace
} // namespace vel::test
