// A whole scenario at scale, each measure beside plain C++ doing the same work
// at the same size ("<measure>/<size>/baseline"), and each timed per unit of
// work so that the growth figures say whether the cost per unit stays flat as
// the scenario grows:
//
// - scenario_build_per_element/N: a world actor with N inhabitants, each with
//   ten named attribute variables, built in one transaction and committed;
//   the time per created element;
// - scenario_heap_per_actor/N: the heap that the built scenario holds and the
//   blocks its building asked for, per actor with its ten variables;
// - the same two with "long_names" (scenario_build_long_names_per_element/N,
//   scenario_heap_long_names_per_actor/N): attribute names of eleven or
//   twelve code units ("attribute_0"), past the seven a std::u16string keeps
//   inline, as real attribute names mostly are, so that every copy of a name
//   is an allocation on either side;
// - scenario_change_per_change/N and scenario_rollback_per_change/N: N changes
//   in one transaction (birth times, variable values and renames of contained
//   variables, in turn, over a scenario of N / 10 actors), then the
//   transaction abandoned; the time per change of making them, and of undoing
//   them.

#include "model/Actor.hpp"
#include "model/Variable.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include "bench/HeapCounter.hpp"

#include <boost/uuid/uuid.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vel::bench {
namespace {

constexpr int attributesPerActor = 10;

// The stem of the attribute names, numbered 0 to 9 within an actor.
constexpr char16_t const* shortNames = u"a";
constexpr char16_t const* longNames = u"attribute_";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::u16string numbered(char16_t const* stem, int i)
{
    std::u16string name = stem;
    for (char c : std::to_string(i)) {
        name += static_cast<char16_t>(c);
    }
    return name;
}

// ---------------------------------------------------------------- the scenario

struct Scenario {
    // A world with `actors` inhabitants of ten attributes each, named from
    // `stem`, built in one transaction and committed.
    explicit Scenario(int actors, char16_t const* stem = shortNames)
    {
        qd::zero::Transaction transaction = model->beginTransaction(true);
        world = Actor::create(model, qd::zero::generateNewUuid());
        world->setType(u"world");
        auto& inhabitants = world->getInhabitantsMutable();
        for (int i = 0; i < actors; ++i) {
            Actor const actor = Actor::create(model, qd::zero::generateNewUuid());
            actor->setType(u"car");
            for (int j = 0; j < attributesPerActor; ++j) {
                Variable::Builder builder(model);
                builder.setName(numbered(stem, j));
                builder.setDataType(u"double");
                builder.addDimensions(1);
                variables.push_back(
                    actor->createIntoAttributes(Variable::BuilderWrapper{builder}, qd::zero::generateNewUuid()));
            }
            inhabitants.push_back(actor);
            this->actors.push_back(actor);
        }
        transaction.commit();
    }

    std::size_t elements() const { return 1 + actors.size() * (1 + attributesPerActor); }

    qd::zero::Model model = qd::zero::Model::create();
    Actor world;
    std::vector<Actor> actors;
    std::vector<Variable> variables;
};

// ---------------------------------------------------------------- plain C++

// The same fields as plain structs: texts, an identifier, the attributes in a
// std::map by name and the inhabitants in a vector.
struct PlainVariable {
    boost::uuids::uuid id;
    std::u16string name;
    std::u16string dataType;
    std::u16string value;
    std::vector<int> dimensions;
};

struct PlainActor {
    boost::uuids::uuid id;
    std::u16string type;
    double birthTime = 0.0;
    std::map<std::u16string, PlainVariable> attributes;
    std::vector<std::unique_ptr<PlainActor>> inhabitants;
};

// The old values of the open change: what undoing needs.
struct PlainScenario {
    explicit PlainScenario(int actors, char16_t const* stem = shortNames)
    {
        world.id = qd::zero::generateNewUuid();
        world.type = u"world";
        world.inhabitants.reserve(static_cast<std::size_t>(actors));
        for (int i = 0; i < actors; ++i) {
            auto actor = std::make_unique<PlainActor>();
            actor->id = qd::zero::generateNewUuid();
            actor->type = u"car";
            for (int j = 0; j < attributesPerActor; ++j) {
                std::u16string name = numbered(stem, j);
                PlainVariable variable;
                variable.id = qd::zero::generateNewUuid();
                variable.name = name;
                variable.dataType = u"double";
                variable.dimensions.push_back(1);
                auto const made = actor->attributes.emplace(std::move(name), std::move(variable)).first;
                variables.push_back({actor.get(), &made->second});
            }
            world.inhabitants.push_back(std::move(actor));
        }
    }

    std::size_t elements() const { return 1 + world.inhabitants.size() * (1 + attributesPerActor); }

    struct Undo {
        enum class Kind { BirthTime, Value, Name } kind;
        PlainActor* actor;
        PlainVariable* variable;
        double oldTime;
        std::u16string oldText;
    };

    void setBirthTime(PlainActor& actor, double value)
    {
        log.push_back({Undo::Kind::BirthTime, &actor, nullptr, actor.birthTime, {}});
        actor.birthTime = value;
    }
    void setValue(PlainVariable& variable, std::u16string const& value)
    {
        log.push_back({Undo::Kind::Value, nullptr, &variable, 0.0, variable.value});
        variable.value = value;
    }
    void rename(PlainActor& owner, PlainVariable& variable, std::u16string const& name)
    {
        log.push_back({Undo::Kind::Name, &owner, &variable, 0.0, variable.name});
        auto node = owner.attributes.extract(variable.name);
        variable.name = name;
        node.key() = name;
        owner.attributes.insert(std::move(node));
    }
    void rollback()
    {
        for (auto undo = log.rbegin(); undo != log.rend(); ++undo) {
            switch (undo->kind) {
            case Undo::Kind::BirthTime:
                undo->actor->birthTime = undo->oldTime;
                break;
            case Undo::Kind::Value:
                undo->variable->value = undo->oldText;
                break;
            case Undo::Kind::Name: {
                auto node = undo->actor->attributes.extract(undo->variable->name);
                undo->variable->name = undo->oldText;
                node.key() = undo->oldText;
                undo->actor->attributes.insert(std::move(node));
                break;
            }
            }
        }
        log.clear();
    }

    PlainActor world;
    std::vector<std::pair<PlainActor*, PlainVariable*>> variables;
    std::vector<Undo> log;
};

// ---------------------------------------------------------------- build

void build(benchmark::State& state, int actors, char16_t const* stem)
{
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        auto scenario = std::make_unique<Scenario>(actors, stem);
        double const seconds = secondsSince(start);
        state.SetIterationTime(seconds / static_cast<double>(scenario->elements()));
        scenario.reset(); // the model goes outside the timed part
    }
}

void buildBaseline(benchmark::State& state, int actors, char16_t const* stem)
{
    for (auto _ : state) {
        Clock::time_point const start = Clock::now();
        auto scenario = std::make_unique<PlainScenario>(actors, stem);
        benchmark::DoNotOptimize(&scenario->world);
        double const seconds = secondsSince(start);
        state.SetIterationTime(seconds / static_cast<double>(scenario->elements()));
        scenario.reset();
    }
}

// ---------------------------------------------------------------- heap

// The heap a built scenario holds and the blocks its building asked for, per
// actor with its variables, beside the plain structs'; the model's heap over
// the plain one is the counter "heap_ratio".
void heapPerActor(benchmark::State& state, int actors, char16_t const* stem)
{
    auto const measure = [&](auto build) {
        HeapCounting const counting;
        HeapUse const before = heapUse();
        auto const scenario = build();
        HeapUse const after = heapUse();
        benchmark::DoNotOptimize(scenario.get());
        return std::pair(static_cast<double>(after.liveBytes - before.liveBytes) / actors,
                         static_cast<double>(after.allocations - before.allocations) / actors);
    };
    for (auto _ : state) {
        auto const [bytes, blocks] = measure([&] { return std::make_unique<Scenario>(actors, stem); });
        auto const [plainBytes, plainBlocks] = measure([&] { return std::make_unique<PlainScenario>(actors, stem); });
        state.counters["bytes_per_actor"] = bytes;
        state.counters["blocks_per_actor"] = blocks;
        state.counters["plain_bytes_per_actor"] = plainBytes;
        state.counters["plain_blocks_per_actor"] = plainBlocks;
        state.counters["heap_ratio"] = plainBytes > 0.0 ? bytes / plainBytes : 0.0;
    }
}

// ---------------------------------------------------------------- change and roll back

// Change i: a birth time, a value, or a rename of a contained variable (to a
// name no other attribute of its actor has), each on an element of its own.
void change(Scenario& scenario, int i)
{
    std::size_t const at = static_cast<std::size_t>(i / 3);
    switch (i % 3) {
    case 0:
        scenario.actors[at % scenario.actors.size()]->setBirthTime(static_cast<double>(i));
        break;
    case 1:
        scenario.variables[at % scenario.variables.size()]->setValue(u"1.5");
        break;
    default:
        scenario.variables[(at + 1) % scenario.variables.size()]->setName(numbered(u"r", i));
        break;
    }
}

void change(PlainScenario& scenario, int i)
{
    std::size_t const at = static_cast<std::size_t>(i / 3);
    switch (i % 3) {
    case 0:
        scenario.setBirthTime(*scenario.world.inhabitants[at % scenario.world.inhabitants.size()],
                              static_cast<double>(i));
        break;
    case 1:
        scenario.setValue(*scenario.variables[at % scenario.variables.size()].second, u"1.5");
        break;
    default: {
        auto const& [owner, variable] = scenario.variables[(at + 1) % scenario.variables.size()];
        scenario.rename(*owner, *variable, numbered(u"r", i));
        break;
    }
    }
}

// Times the changes (`timeUndo` false) or their undoing (true), per change.
void changeThenAbandon(benchmark::State& state, int changes, bool timeUndo)
{
    Scenario scenario(changes / attributesPerActor);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::optional<qd::zero::Transaction> transaction(scenario.model->beginTransaction(true));
        for (int i = 0; i < changes; ++i) {
            change(scenario, i);
        }
        double seconds = secondsSince(start);
        start = Clock::now();
        transaction.reset(); // abandoned
        if (timeUndo) {
            seconds = secondsSince(start);
        }
        state.SetIterationTime(seconds / changes);
    }
}

void changeThenAbandonBaseline(benchmark::State& state, int changes, bool timeUndo)
{
    PlainScenario scenario(changes / attributesPerActor);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < changes; ++i) {
            change(scenario, i);
        }
        double seconds = secondsSince(start);
        if (timeUndo) {
            start = Clock::now();
            scenario.rollback();
            seconds = secondsSince(start);
        } else {
            scenario.rollback();
        }
        state.SetIterationTime(seconds / changes);
    }
}

int const registered = [] {
    auto const registerBuild = [](std::string const& name, int actors, char16_t const* stem) {
        int const iterations = actors == 1'000 ? 20 : actors == 10'000 ? 3 : 1;
        benchmark::RegisterBenchmark(name.c_str(), build, actors, stem)->UseManualTime()->Iterations(iterations);
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), buildBaseline, actors, stem)
            ->UseManualTime()
            ->Iterations(iterations);
    };
    for (int actors : {1'000, 10'000, 100'000}) {
        registerBuild("scenario_build_per_element/" + std::to_string(actors), actors, shortNames);
    }
    for (int actors : {1'000, 10'000}) {
        registerBuild("scenario_build_long_names_per_element/" + std::to_string(actors), actors, longNames);
    }
    benchmark::RegisterBenchmark("scenario_heap_per_actor/10000", heapPerActor, 10'000, shortNames)->Iterations(1);
    benchmark::RegisterBenchmark("scenario_heap_long_names_per_actor/10000", heapPerActor, 10'000, longNames)
        ->Iterations(1);
    for (int changes : {1'000, 10'000, 100'000}) {
        int const iterations = changes == 100'000 ? 3 : 20;
        for (bool const undo : {false, true}) {
            std::string const name =
                std::string(undo ? "scenario_rollback_per_change/" : "scenario_change_per_change/") + std::to_string(changes);
            benchmark::RegisterBenchmark(name.c_str(), changeThenAbandon, changes, undo)
                ->UseManualTime()
                ->Iterations(iterations);
            benchmark::RegisterBenchmark((name + "/baseline").c_str(), changeThenAbandonBaseline, changes, undo)
                ->UseManualTime()
                ->Iterations(iterations);
        }
    }
    return 0;
}();

} // namespace
} // namespace vel::bench
