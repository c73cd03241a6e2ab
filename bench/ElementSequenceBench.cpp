// The element sequence at work, each measure beside a plain std::vector of the
// same handles doing the same work ("<measure>/baseline"). Membership is a
// linear scan by design, in the sequence as in the baseline. The Integer
// list (Variable's `dimensions`) keeps its values in the same chunked list;
// its search stands beside a std::vector<int> one.

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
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

// ---------------------------------------------------------------- iteration

// Every position read through the sequence's iterator, which looks at each
// element to resolve it first when it is a proxy (none of these is one); the
// plain vector reads only the handles.
void iterate(benchmark::State& state)
{
    Fixture fixture;
    auto const sequence = fixture.makeSequence();
    for (SimulationSettings const& element : fixture.elements) {
        sequence->push_back(element);
    }
    Sequence const& reader = *sequence;
    for (auto _ : state) {
        std::size_t live = 0;
        for (SimulationSettings const& element : reader) {
            live += element.getImpl() != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(live);
    }
}

void iterateBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::vector<SimulationSettings> const plain = fixture.elements;
    for (auto _ : state) {
        std::size_t live = 0;
        for (SimulationSettings const& element : plain) {
            live += element.getImpl() != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(live);
    }
}

// ---------------------------------------------------------------- insert and erase at the front

// Every handle moves up one place and back down again, each edit one Operation.
void insertEraseFront(benchmark::State& state)
{
    Fixture fixture;
    auto const sequence = fixture.makeSequence();
    for (SimulationSettings const& element : fixture.elements) {
        sequence->push_back(element);
    }
    SimulationSettings const& first = fixture.elements.front();
    for (auto _ : state) {
        sequence->insert(sequence->begin(), first);
        sequence->erase(sequence->begin());
    }
}

void insertEraseFrontBaseline(benchmark::State& state)
{
    Fixture fixture;
    std::vector<SimulationSettings> plain = fixture.elements;
    SimulationSettings const& first = fixture.elements.front();
    for (auto _ : state) {
        plain.insert(plain.begin(), first);
        plain.erase(plain.begin());
        benchmark::DoNotOptimize(plain.data());
    }
}

// ---------------------------------------------------------------- the Integer list

void integerFindLast(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    Variable const variable = Variable::create(model, qd::zero::generateNewUuid());
    auto& dimensions = variable->getDimensionsMutable();
    for (int i = 0; i < held; ++i) {
        dimensions.push_back(i);
    }
    int const last = held - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dimensions.find(last));
    }
}

void integerFindLastBaseline(benchmark::State& state)
{
    std::vector<int> plain;
    for (int i = 0; i < held; ++i) {
        plain.push_back(i);
    }
    int const last = held - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::find(plain.begin(), plain.end(), last) - plain.begin());
    }
}

BENCHMARK(pushBack)->Name("sequence_push_back_64");
BENCHMARK(pushBackBaseline)->Name("sequence_push_back_64/baseline");
BENCHMARK(containsLast)->Name("sequence_contains_last_of_256");
BENCHMARK(containsLastBaseline)->Name("sequence_contains_last_of_256/baseline");
BENCHMARK(iterate)->Name("sequence_iterate_256");
BENCHMARK(iterateBaseline)->Name("sequence_iterate_256/baseline");
BENCHMARK(insertEraseFront)->Name("sequence_insert_erase_front_of_256");
BENCHMARK(insertEraseFrontBaseline)->Name("sequence_insert_erase_front_of_256/baseline");
BENCHMARK(integerFindLast)->Name("integer_list_find_last_of_256");
BENCHMARK(integerFindLastBaseline)->Name("integer_list_find_last_of_256/baseline");

} // namespace
} // namespace vel::bench
