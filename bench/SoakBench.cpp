// A long run in one model: a million creations and destructions, then a
// million tracked sets, beside a live set of elements. Resident memory is
// read from /proc/self/statm before the live set is made, once it is made,
// half-way through the cycles and at the end: memory must not grow with the
// number of cycles beyond what the live elements need, so the second half
// adds nothing and "need_ratio" (growth at the end over the live set's own)
// stays near 1: the memory measure is its own ratio, to the live set's need.

#include "bench/ResidentMemory.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace vel::bench {
namespace {

constexpr std::size_t live = 100000;
constexpr std::size_t cycles = 1000000;

double megabytes(std::size_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// Runs `cycle(i)` `cycles` times in a model holding `live` elements and
// reports the resident memory at each point.
template <class Cycle>
void soak(benchmark::State& state, char const* what, Cycle cycle)
{
    MetaPackageKor_datamodel::getInstance();
    for (auto _ : state) {
        qd::zero::Model const model = qd::zero::Model::create();
        std::size_t reports = 0;
        model->setCommitObserver([&reports](std::shared_ptr<qd::zero::ChangeReport const> const&) { ++reports; });
        std::size_t const before = residentBytes();
        std::vector<SimulationSettings> kept;
        kept.reserve(live);
        for (std::size_t i = 0; i < live; ++i) {
            kept.push_back(SimulationSettings::create(model, qd::zero::generateNewUuid()));
        }
        std::size_t const withLive = residentBytes();
        for (std::size_t i = 0; i < cycles / 2; ++i) {
            cycle(model, kept, i);
        }
        std::size_t const halfway = residentBytes();
        for (std::size_t i = cycles / 2; i < cycles; ++i) {
            cycle(model, kept, i);
        }
        std::size_t const after = residentBytes();
        benchmark::DoNotOptimize(reports);
        std::size_t const needed = withLive - before;
        std::printf("%s: resident %.1f MB before, %.1f MB with %zu live elements, %.1f MB after %zu cycles, "
                    "%.1f MB after %zu cycles\n",
                    what, megabytes(before), megabytes(withLive), live, megabytes(halfway), cycles / 2,
                    megabytes(after), cycles);
        state.counters["before_MB"] = megabytes(before);
        state.counters["after_MB"] = megabytes(after);
        state.counters["second_half_MB"] = megabytes(after > halfway ? after - halfway : 0);
        state.counters["need_ratio"] =
            needed == 0 ? 0.0 : static_cast<double>(after - before) / static_cast<double>(needed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(cycles) * state.iterations());
}

void creationsAndDestructions(benchmark::State& state)
{
    soak(state, "creations and destructions",
         [](qd::zero::Model const& model, std::vector<SimulationSettings> const&, std::size_t i) {
             SimulationSettings const made = SimulationSettings::create(model, qd::zero::generateNewUuid());
             made->setStopTime(static_cast<double>(i));
             made->destroy();
         });
}

// Each set in a transaction of its own, reported to the model's observer.
void trackedSets(benchmark::State& state)
{
    soak(state, "tracked sets", [](qd::zero::Model const&, std::vector<SimulationSettings> const& kept, std::size_t i) {
        kept[i % live]->setStopTime(static_cast<double>(i));
    });
}

// Soaks first, while the heap is still small, so that resident growth is their own.
BENCHMARK(creationsAndDestructions)->Name("soak/million_creations_and_destructions")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(trackedSets)->Name("soak/million_tracked_sets")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vel::bench
