// Variables at work, each measure beside plain C++ doing the same work
// ("<measure>/baseline"): a dimensions edit in a transaction of its own at
// three list sizes (a script's way of filling a list; the cost per edit should
// not grow with the list), renaming a variable contained in a behavior's
// parameters, and looking a parameter up by name in a map of 1,000.

#include "model/Behavior.hpp"
#include "model/Variable.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vel::bench {
namespace {

qd::zero::Model newModel()
{
    return qd::zero::Model::create();
}

std::u16string nameOf(int i)
{
    std::u16string name = u"p";
    for (char c : std::to_string(i)) {
        name += static_cast<char16_t>(c);
    }
    return name;
}

// A behavior with `count` parameters named p0, p1, ...
struct Parameters {
    explicit Parameters(int count)
    {
        for (int i = 0; i < count; ++i) {
            Variable::Builder builder(model);
            builder.setName(nameOf(i));
            variables.push_back(behavior->createIntoParameters(Variable::BuilderWrapper{builder},
                                                               qd::zero::generateNewUuid()));
        }
    }

    qd::zero::Model model = newModel();
    Behavior behavior = Behavior::create(model, qd::zero::generateNewUuid());
    std::vector<Variable> variables;
};

// ---------------------------------------------------------------- dimensions edits

// One value replaced per iteration, each in a transaction of its own.
void dimensionsEdit(benchmark::State& state, int size)
{
    qd::zero::Model model = newModel();
    Variable variable = Variable::create(model, qd::zero::generateNewUuid());
    auto& dimensions = variable->getDimensionsMutable();
    for (int i = 0; i < size; ++i) {
        dimensions.push_back(i);
    }
    std::size_t at = 0;
    for (auto _ : state) {
        qd::zero::Transaction transaction = model->beginTransaction(false);
        dimensions.replaceAt(at, static_cast<int>(at) + 1);
        transaction.commit();
        at = (at + 7919) % static_cast<std::size_t>(size);
    }
}

void dimensionsEditBaseline(benchmark::State& state, int size)
{
    std::vector<int> plain(static_cast<std::size_t>(size));
    std::size_t at = 0;
    for (auto _ : state) {
        plain[at] = static_cast<int>(at) + 1;
        benchmark::DoNotOptimize(plain.data());
        at = (at + 7919) % static_cast<std::size_t>(size);
    }
}

// ---------------------------------------------------------------- rename

// A contained variable renamed back and forth: out of the map under its old
// name, the name stored, back under the new one, in one transaction.
void renameContained(benchmark::State& state)
{
    Parameters fixture(1000);
    Variable const& renamed = fixture.variables[500];
    bool flip = false;
    for (auto _ : state) {
        renamed->setName(flip ? u"p500" : u"renamed");
        flip = !flip;
    }
}

void renameContainedBaseline(benchmark::State& state)
{
    std::map<std::u16string, int> plain;
    for (int i = 0; i < 1000; ++i) {
        plain.emplace(nameOf(i), i);
    }
    std::u16string from = u"p500";
    std::u16string to = u"renamed";
    for (auto _ : state) {
        auto node = plain.extract(from);
        node.key() = to;
        plain.insert(std::move(node));
        std::swap(from, to);
    }
}

// ---------------------------------------------------------------- look-up

// Through the public getter, which first resolves whatever proxies the map holds.
void lookUpByName(benchmark::State& state)
{
    Parameters fixture(1000);
    std::u16string const wanted = nameOf(777);
    for (auto _ : state) {
        Variable found = fixture.behavior->getParameters()[wanted];
        benchmark::DoNotOptimize(found);
    }
}

void lookUpByNameBaseline(benchmark::State& state)
{
    std::map<std::u16string, std::shared_ptr<int>> plain;
    for (int i = 0; i < 1000; ++i) {
        plain.emplace(nameOf(i), std::make_shared<int>(i));
    }
    std::u16string const wanted = nameOf(777);
    for (auto _ : state) {
        auto const found = plain.find(wanted);
        std::shared_ptr<int> copy = found == plain.end() ? nullptr : found->second;
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(renameContained)->Name("variable_rename_contained_in_1000");
BENCHMARK(renameContainedBaseline)->Name("variable_rename_contained_in_1000/baseline");
BENCHMARK(lookUpByName)->Name("variable_look_up_by_name_in_1000");
BENCHMARK(lookUpByNameBaseline)->Name("variable_look_up_by_name_in_1000/baseline");

// One pair of runs per list size.
int const registered = [] {
    for (int size : {100, 10'000, 100'000}) {
        std::string const name = "variable_dimensions_edit_of_" + std::to_string(size);
        benchmark::RegisterBenchmark(name.c_str(), dimensionsEdit, size);
        benchmark::RegisterBenchmark((name + "/baseline").c_str(), dimensionsEditBaseline, size);
    }
    return 0;
}();

} // namespace
} // namespace vel::bench
