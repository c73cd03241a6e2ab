// The element sequence at work, each measure beside a plain std::vector of the
// same handles doing the same work ("<measure>/baseline"). Membership is a
// linear scan by design, in the sequence as in the baseline.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vel::bench {
namespace {

using Sequence = qd::zero::ElementSequence<SimulationSettings>;

constexpr int appended = 64;
constexpr int held = 256;

// A model with elements to store and an element to own the sequence.
struct Fixture {
    Fixture()
    {
        for (int i = 0; i < held; ++i) {
            elements.push_back(SimulationSettings::create(model, qd::zero::generateNewUuid()));
        }
    }

    // A sequence as an element class owns one: this element as owner, a list property, no opposite.
    std::unique_ptr<Sequence> makeSequence()
    {
        return std::make_unique<Sequence>(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), false,
                                          MetaPackageKor_datamodel::getInstance()->m_Actor_inhabitants.getImpl(),
                                          nullptr);
    }

    qd::zero::Model model = qd::zero::Model::create();
    SimulationSettings owner = SimulationSettings::create(model, qd::zero::generateNewUuid());
    std::vector<SimulationSettings> elements;
};

// ---------------------------------------------------------------- push_back

// Each append is one Operation with its model check and change notification.
void pushBack(benchmark::State& state)
{
    Fixture fixture;
    auto const sequence = fixture.makeSequence();
    for (auto _ : state) {
        for (int i = 0; i < appended; ++i) {
            sequence->push_back(fixture.elements[static_cast<std::size_t>(i)]);
        }
        sequence->basicClear();
    }
}

void pushBackBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::vector<SimulationSettings> plain;
    for (auto _ : state) {
        for (int i = 0; i < appended; ++i) {
            plain.push_back(fixture.elements[static_cast<std::size_t>(i)]);
        }
        plain.clear();
    }
}

// ---------------------------------------------------------------- contains

// The last element of the list: a scan over every handle.
void containsLast(benchmark::State& state)
{
    Fixture fixture;
    auto const sequence = fixture.makeSequence();
    for (SimulationSettings const& element : fixture.elements) {
        sequence->push_back(element);
    }
    SimulationSettings const& last = fixture.elements.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sequence->contains(last));
    }
}

void containsLastBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::vector<SimulationSettings> const plain = fixture.elements;
    SimulationSettings const& last = fixture.elements.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::find(plain.begin(), plain.end(), last) != plain.end());
    }
}

BENCHMARK(pushBack)->Name("sequence_push_back_64");
BENCHMARK(pushBackBaseline)->Name("sequence_push_back_64/baseline");
BENCHMARK(containsLast)->Name("sequence_contains_last_of_256");
BENCHMARK(containsLastBaseline)->Name("sequence_contains_last_of_256/baseline");

} // namespace
} // namespace vel::bench
