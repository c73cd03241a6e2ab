// The transaction core at work: each measure beside a plain new and delete of
// a small object ("core/baseline"), sizes and depths beside their smallest,
// thread counts beside one thread, and memory beside what the live elements need.

#include "bench/ResidentMemory.hpp"
#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vel::bench {
namespace {

using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

// Gives 1.5 for odd and 2.5 for even counts. Callers pass a number that goes up by one between two
// sets of the same element, so a set never repeats the value that the previous one stored.
double alternating(benchmark::IterationCount i)
{
    return (i & 1) ? 1.5 : 2.5;
}

// Makes the elements before a measure starts its loop, so their creation stays out of the timed
// part. The returned handles keep the order of creation, which lets callers pick an element by
// iteration number.
std::vector<SimulationSettings> makeSettings(qd::zero::Model const& model, std::size_t count)
{
    std::vector<SimulationSettings> made;
    made.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        made.push_back(SimulationSettings::create(model, qd::zero::generateNewUuid()));
    }
    return made;
}

// ---------------------------------------------------------------- baseline

struct Small {
    double a = 0.0;
    double b = 0.0;
    void* c = nullptr;
};

void newDelete(benchmark::State& state)
{
    for (auto _ : state) {
        Small* made = new Small();
        // Without this the compiler may drop the new and delete pair altogether, and the loop
        // would time nothing.
        benchmark::DoNotOptimize(made);
        delete made;
    }
}

// ---------------------------------------------------------------- single sets

void setInOwnTransaction(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // No transaction is opened around the set here, in contrast to setInOpenTransaction, which
        // has the same call inside one that is already open.
        settings->setStopTime(alternating(++i));
    }
}

// Distinct elements, so that every set takes its first snapshot in the open
// transaction; the transaction is renewed once every element was set.
constexpr std::size_t distinct = 1024;

void setInOpenTransaction(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    std::vector<SimulationSettings> const elements = makeSettings(model, distinct);
    std::optional<qd::zero::Transaction> open;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        std::size_t const at = static_cast<std::size_t>(i % distinct);
        // True at i = 0, when there is nothing to commit yet, and again at 1024, 2048 and so on.
        // The commit and the new transaction are inside the timed loop, so their cost is shared by
        // 1024 sets.
        if (at == 0) {
            if (open) {
                open->commit();
            }
            // The old transaction object has to go first: emplace evaluates its argument before it
            // destroys the held value, so without the reset the next transaction would begin while
            // the old object still exists.
            open.reset();
            open.emplace(model->beginTransaction(true));
        }
        // i / distinct is the number of the pass over the elements: pass 0 writes 2.5 to all 1024,
        // pass 1 writes 1.5. Using i itself would give an element the same value in each pass,
        // because 1024 is even.
        elements[at]->setStopTime(alternating(i / distinct));
        ++i;
    }
    // Commits the last batch, usually a partial one, outside the timed loop. It relies on the loop
    // having run at least once, as `open` is empty before that.
    open->commit();
}

// One set with `depth` transactions open around it, on distinct elements.
void setAtDepth(benchmark::State& state)
{
    auto const depth = static_cast<std::size_t>(state.range(0));
    qd::zero::Model const model = qd::zero::Model::create();
    std::vector<SimulationSettings> const elements = makeSettings(model, distinct);
    std::vector<qd::zero::Transaction> open;
    // Reserved in full so that opening a further level doesn't move the transactions already open.
    open.reserve(depth);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        std::size_t const at = static_cast<std::size_t>(i % distinct);
        if (at == 0) {
            // Transactions are nested, so they are closed from the innermost outwards, and each is
            // committed before pop_back destroys it.
            while (!open.empty()) {
                open.back().commit();
                open.pop_back();
            }
            // At depth 16 a renewal opens 16 transactions for 1024 sets, one for every 64 sets,
            // which keeps the opening a small share of the time per set.
            for (std::size_t level = 0; level < depth; ++level) {
                open.push_back(model->beginTransaction(true));
            }
        }
        elements[at]->setStopTime(alternating(i / distinct));
        ++i;
    }
    // The batch that was open when the loop ended is closed in the same order, outside the timed
    // part.
    while (!open.empty()) {
        open.back().commit();
        open.pop_back();
    }
}

// ---------------------------------------------------------------- growth

// Per set: `size` sets on `size` distinct elements in one transaction.
void setsInOneTransaction(benchmark::State& state)
{
    auto const size = static_cast<std::size_t>(state.range(0));
    qd::zero::Model const model = qd::zero::Model::create();
    std::vector<SimulationSettings> const elements = makeSettings(model, size);
    std::optional<qd::zero::Transaction> open;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        std::size_t const at = static_cast<std::size_t>(i % size);
        // The batch length is the measured size: at 10, a tenth of a begin and commit falls on
        // each set, at 30000 almost nothing. What remains at large sizes is the cost of a set in a
        // transaction that already holds many changes.
        if (at == 0) {
            if (open) {
                open->commit();
            }
            open.reset();
            open.emplace(model->beginTransaction(true));
        }
        elements[at]->setStopTime(alternating(i / size));
        ++i;
    }
    open->commit();
}

// Per element: `size` creations in one transaction.
void createsInOneTransaction(benchmark::State& state)
{
    auto const size = static_cast<std::size_t>(state.range(0));
    qd::zero::Model const model = qd::zero::Model::create();
    std::optional<qd::zero::Transaction> open;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // The registered 60000 iterations divide evenly by all four sizes: 6000 batches of 10,
        // down to 2 of 30000. The last batch is committed after the loop, outside the timed part.
        if (i % size == 0) {
            if (open) {
                open->commit();
            }
            open.reset();
            open.emplace(model->beginTransaction(true));
        }
        benchmark::DoNotOptimize(SimulationSettings::create(model, qd::zero::generateNewUuid()));
        ++i;
    }
    open->commit();
}

// ---------------------------------------------------------------- collections, creation, reads

constexpr int appended = 64;

void pushBack(benchmark::State& state)
{
    using Sequence = qd::zero::ElementSequence<SimulationSettings>;
    qd::zero::Model const model = qd::zero::Model::create();
    std::vector<SimulationSettings> const elements = makeSettings(model, appended);
    SimulationSettings const owner = SimulationSettings::create(model, qd::zero::generateNewUuid());
    // Constructed directly on an owner and a property instead of being taken from an element's
    // getter. Declared after the model, elements and owner, it is destroyed before them.
    Sequence sequence(qd::zero::ModelElement::CollectionPrivateTag(), owner.getImpl(), false,
                      MetaPackageKor_datamodel::getInstance()->m_Actor_inhabitants.getImpl(), nullptr);
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        std::size_t const at = static_cast<std::size_t>(i % appended);
        // Emptied after 64 appends, so the length stays between 0 and 64 and no element is
        // appended while the sequence still holds it. The time of clearing is spread over the 64
        // appends.
        if (at == 0) {
            sequence.basicClear();
        }
        sequence.push_back(elements[at]); // a transaction of its own
        ++i;
    }
}

// Fixed instead of left to the library, so that a run makes the same number of creations in its
// one model.
constexpr benchmark::IterationCount creations = 20000;

void createWithNewIdentifier(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SimulationSettings::create(model, qd::zero::generateNewUuid()));
    }
}

void readEnumerationByReflection(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    BehaviorType const behaviorType = BehaviorType::create(model, qd::zero::generateNewUuid());
    behaviorType->setModelType(BehaviorModelType::Caskadeen);
    // Looked up once before the loop, so that the loop times the read and the boxing of its
    // result, not the search for the property.
    qd::zero::meta::Property const& modelType = MetaPackageKor_datamodel::getInstance()->m_BehaviorType_modelType;
    for (auto _ : state) {
        qd::zero::Value const value = behaviorType->getPropertyValue(modelType, Tag::PUBLIC_ACCESS);
        benchmark::DoNotOptimize(value.data);
    }
}

// ---------------------------------------------------------------- threads

// Each thread changes an element of its own model, one transaction per set.
void trackedSetsPerThread(benchmark::State& state)
{
    // The library calls this function once on each thread, so the locals are separate: no model or
    // element is shared between threads here.
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        settings->setStopTime(alternating(++i));
    }
    // The library adds up the counts of the threads and derives "items_per_second" from them, the
    // counter that RatioReporter keeps for its scaling lines.
    state.SetItemsProcessed(state.iterations());
}

// The machine's own scaling, for comparison: plain new and delete on each thread.
void newDeletePerThread(benchmark::State& state)
{
    for (auto _ : state) {
        Small* made = new Small();
        benchmark::DoNotOptimize(made);
        delete made;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------- memory

// A million creations and destructions in one model, with a set of live
// elements beside them; resident growth over the growth for the live set alone.
void millionCreationsAndDestructions(benchmark::State& state)
{
    constexpr std::size_t live = 100000;
    constexpr std::size_t churned = 1000000;
    for (auto _ : state) {
        qd::zero::Model const model = qd::zero::Model::create();
        std::size_t const before = residentBytes();
        std::vector<SimulationSettings> const kept = makeSettings(model, live);
        // The growth for the live set includes the vector of handles as well as the elements.
        std::size_t const needed = residentBytes() - before;
        for (std::size_t i = 0; i < churned; ++i) {
            SimulationSettings const made = SimulationSettings::create(model, qd::zero::generateNewUuid());
            made->setStopTime(1.0);
            made->destroy();
        }
        // Measured from the same starting point as `needed`, so it contains the live set: with 50
        // MB needed and 55 MB afterwards the ratio is 1.1, and churn that leaves nothing behind
        // gives about 1.
        std::size_t const after = residentBytes() - before;
        state.counters["live_MB"] = static_cast<double>(needed) / 1e6;
        state.counters["after_MB"] = static_cast<double>(after) / 1e6;
        state.counters["need_ratio"] = needed == 0 ? 0.0 : static_cast<double>(after) / static_cast<double>(needed);
    }
}

// First, while the heap is still small, so that resident growth is the measure's own.
BENCHMARK(millionCreationsAndDestructions)->Name("memory/million_creations_and_destructions")->Iterations(1);
// The name matters: RatioReporter sets the single-thread "core/" rows that have no baseline of
// their own against "core/baseline".
BENCHMARK(newDelete)->Name("core/baseline");
BENCHMARK(setInOwnTransaction)->Name("core/set_in_own_transaction");
BENCHMARK(setInOpenTransaction)->Name("core/set_in_open_transaction");
BENCHMARK(pushBack)->Name("core/sequence_push_back");
BENCHMARK(createWithNewIdentifier)->Name("core/create_with_new_identifier")->Iterations(creations);
BENCHMARK(readEnumerationByReflection)->Name("core/read_enumeration_by_reflection");
// The library appends the argument to the name, as in "core/sets_in_one_transaction/10", and
// RatioReporter reads it back as the size, giving growth of 30000 over 10.
BENCHMARK(setsInOneTransaction)->Name("core/sets_in_one_transaction")->Arg(10)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(createsInOneTransaction)
    ->Name("core/creations_in_one_transaction")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(60000);
BENCHMARK(setAtDepth)->Name("core/set_at_depth")->Arg(1)->Arg(16);
// UseRealTime bases the rate on elapsed time instead of processor time, so that work done in
// parallel shows as higher throughput.
BENCHMARK(newDeletePerThread)->Name("machine/new_delete")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
// Uses the same thread counts as "machine/new_delete", so that the two scaling lines, both 8
// threads over 1, can be read side by side.
BENCHMARK(trackedSetsPerThread)->Name("core/tracked_sets")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

} // namespace
} // namespace vel::bench
