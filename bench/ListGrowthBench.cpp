// Lists built one edit per transaction, as a script builds them: each
// `push_back` runs in a transaction of its own, on a list already holding N
// values, so that change storage snapshots the list every time. The cost per
// append should not grow with N. Each measure stands beside a plain
// std::vector doing the same append with an undo record of its own
// ("<measure>/baseline").

#include "bench/ListOwner.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vel::bench {
namespace {

// Appends between two trims back to N, so that the list stays near its size.
constexpr std::size_t burst = 256;

struct Fixture {
    explicit Fixture(std::size_t size) : size(size)
    {
        element = SimulationSettings::create(model, qd::zero::generateNewUuid());
        for (std::size_t i = 0; i < size; ++i) {
            owner().numbers().push_back(static_cast<int>(i));
            owner().settings().push_back(element);
        }
    }

    ListOwnerImpl& owner() { return static_cast<ListOwnerImpl&>(*handle.getImpl()); }

    void trim()
    {
        IntegerList& numbers = owner().numbers();
        while (numbers.size() > size) {
            numbers.erase(numbers.end() - 1);
        }
        SettingsList& settings = owner().settings();
        settings.erase(settings.begin() + static_cast<long>(size), settings.end());
    }

    std::size_t size;
    qd::zero::Model model = qd::zero::Model::create();
    qd::zero::ModelElement handle = makeListOwner(model);
    SimulationSettings element;
};

template <class Append>
void appendInOwnTransaction(benchmark::State& state, Fixture& fixture, Append&& append)
{
    std::size_t appended = 0;
    for (auto _ : state) {
        qd::zero::Transaction transaction = fixture.model->beginTransaction();
        append();
        transaction.commit();
        if (++appended == burst) {
            state.PauseTiming();
            fixture.trim();
            appended = 0;
            state.ResumeTiming();
        }
    }
}

void integerPushBack(benchmark::State& state, std::size_t size)
{
    Fixture fixture(size);
    appendInOwnTransaction(state, fixture, [&] { fixture.owner().numbers().push_back(7); });
}

void settingsPushBack(benchmark::State& state, std::size_t size)
{
    Fixture fixture(size);
    appendInOwnTransaction(state, fixture, [&] { fixture.owner().settings().push_back(fixture.element); });
}

// The same append to a plain vector, with the old size kept as its undo record.
template <class V>
void plainPushBack(benchmark::State& state, std::size_t size, V value)
{
    std::vector<V> plain(size, value);
    std::vector<std::size_t> undo;
    std::size_t appended = 0;
    for (auto _ : state) {
        undo.push_back(plain.size());
        plain.push_back(value);
        undo.clear();
        if (++appended == burst) {
            state.PauseTiming();
            plain.resize(size, value);
            appended = 0;
            state.ResumeTiming();
        }
    }
}

int const registered = [] {
    for (std::size_t size : {std::size_t(100), std::size_t(10000), std::size_t(100000)}) {
        std::string const at = "_at_" + std::to_string(size);
        benchmark::RegisterBenchmark(("integer_list_push_back_in_transaction" + at).c_str(), integerPushBack, size);
        benchmark::RegisterBenchmark(("integer_list_push_back_in_transaction" + at + "/baseline").c_str(),
                                     [](benchmark::State& state, std::size_t n) { plainPushBack(state, n, 7); },
                                     size);
        benchmark::RegisterBenchmark(("element_list_push_back_in_transaction" + at).c_str(), settingsPushBack, size);
        benchmark::RegisterBenchmark(
            ("element_list_push_back_in_transaction" + at + "/baseline").c_str(),
            [](benchmark::State& state, std::size_t n) {
                Fixture fixture(0);
                plainPushBack(state, n, fixture.element);
            },
            size);
    }
    return 0;
}();

} // namespace
} // namespace vel::bench
