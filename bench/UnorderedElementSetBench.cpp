// The unordered element set at work, each measure beside a plain
// std::unordered_set of the same handles with the same hash ("<measure>/baseline").

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_set>
#include <vector>

namespace vel::bench {
namespace {

using Set = qd::zero::UnorderedElementSet<SimulationSettings>;

constexpr int inserted = 64;
constexpr int held = 256;

// A model with elements to store and an element to own the set.
struct Fixture {
    Fixture()
    {
        for (int i = 0; i < held; ++i) {
            elements.push_back(SimulationSettings::create(model, qd::zero::generateNewUuid()));
        }
    }

    // A set of plain references: this element as owner, no opposite.
    std::unique_ptr<Set> makeSet()
    {
        return std::make_unique<Set>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(),
                                     MetaPackageKor_datamodel::getInstance()->m_Actor_inhabitants.getImpl(), nullptr);
    }

    qd::zero::Model model = qd::zero::Model::create();
    SimulationSettings owner = SimulationSettings::create(model, qd::zero::generateNewUuid());
    std::vector<SimulationSettings> elements;
};

// ---------------------------------------------------------------- insert

// Each insert is one Operation with its model check and change notification.
void insert(benchmark::State& state)
{
    Fixture fixture;
    auto const set = fixture.makeSet();
    for (auto _ : state) {
        for (int i = 0; i < inserted; ++i) {
            set->insert(fixture.elements[static_cast<std::size_t>(i)]);
        }
        set->basicClear();
    }
}

void insertBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::unordered_set<SimulationSettings> plain;
    for (auto _ : state) {
        for (int i = 0; i < inserted; ++i) {
            plain.insert(fixture.elements[static_cast<std::size_t>(i)]);
        }
        plain.clear();
    }
}

// ---------------------------------------------------------------- find

// Every held element looked up once: a hash of its identifier, then the object.
void find(benchmark::State& state)
{
    Fixture fixture;
    auto const set = fixture.makeSet();
    for (SimulationSettings const& element : fixture.elements) {
        set->insert(element);
    }
    for (auto _ : state) {
        for (SimulationSettings const& element : fixture.elements) {
            benchmark::DoNotOptimize(set->contains(element));
        }
    }
}

void findBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::unordered_set<SimulationSettings> const plain(fixture.elements.begin(), fixture.elements.end());
    for (auto _ : state) {
        for (SimulationSettings const& element : fixture.elements) {
            benchmark::DoNotOptimize(plain.contains(element));
        }
    }
}

BENCHMARK(insert)->Name("set_insert_64");
BENCHMARK(insertBaseline)->Name("set_insert_64/baseline");
BENCHMARK(find)->Name("set_find_each_of_256");
BENCHMARK(findBaseline)->Name("set_find_each_of_256/baseline");

} // namespace
} // namespace vel::bench
