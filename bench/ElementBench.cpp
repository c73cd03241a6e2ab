// The element classes at work, each measure beside its plain baseline
// ("<measure>/baseline").

#include "bench/PlainBaselines.hpp"

#include "model/BehaviorType.hpp"
#include "model/SimulationSettings.hpp"
#include "model/metapackage/MetaPackageKor_datamodel.hpp"

#include "qd/zero/Model.hpp"
#include "qd/zero/Uuid.hpp"

#include <benchmark/benchmark.h>

#include <boost/uuid/random_generator.hpp>

#include <any>
#include <string>

namespace vel::bench {
namespace {

using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

// Creation fills the model: a fixed count keeps it the same size in every run.
constexpr benchmark::IterationCount creations = 20000;

// Odd counts give 1.5 and even ones 2.5, so a loop that passes ++i starts at 1.5 and never writes
// the same number twice running.
double alternating(benchmark::IterationCount i)
{
    return (i & 1) ? 1.5 : 2.5;
}

// ---------------------------------------------------------------- creation

void create(benchmark::State& state)
{
    // Built ahead of the loop, so that setting up the model is not timed; all elements of the run
    // go into this one model.
    qd::zero::Model const model = qd::zero::Model::create();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SimulationSettings::create(model, qd::zero::generateNewUuid()));
    }
}

void createBaseline(benchmark::State& state)
{
    PlainStore store;
    for (auto _ : state) {
        // The identifier is generated inside the timed loop here as well, so its cost weighs on
        // both sides and the difference left is that of storing the element.
        benchmark::DoNotOptimize(&store.add(qd::zero::generateNewUuid(), PlainSettings{}));
    }
}

void createWithBuilder(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // A builder serves one element only: constructing it, setting one value and creating from
        // it are all part of the measured pass.
        SimulationSettings::Builder builder(model);
        builder.setStopTime(alternating(++i));
        benchmark::DoNotOptimize(builder.create(qd::zero::generateNewUuid()));
    }
}

void createWithBuilderBaseline(benchmark::State& state)
{
    PlainStore store;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        PlainSettingsBuilder builder;
        builder.values.stopTime = alternating(++i);
        // Assigning the value leaves the builder's bits untouched, so the bit has to be set in a
        // step of its own before build reads the builder.
        builder.bits.set(2);
        benchmark::DoNotOptimize(&store.build(qd::zero::generateNewUuid(), builder));
    }
}

// ---------------------------------------------------------------- changes

void setOneProperty(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        settings->setStopTime(alternating(++i)); // a transaction of its own
    }
}

void setOnePropertyBaseline(benchmark::State& state)
{
    PlainStore store;
    PlainSettings settings;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // One set and one commit per pass, to match the setter that runs in its own transaction.
        store.set(settings, &PlainSettings::stopTime, alternating(++i));
        store.commit();
        // Makes the local struct count as observed. Without it the compiler could drop stores that
        // nothing reads afterwards.
        benchmark::DoNotOptimize(settings);
    }
}

// Indexed by a bool, so texts[odd] and texts[!odd] always pick different entries. They differ in
// length too, 10 and 21 characters, so each pass replaces a text with one of another size.
std::u16string const texts[2] = {u"controller", u"/opt/models/plant.fmu"};

void setManyProperties(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    BehaviorType const behaviorType = BehaviorType::create(model, qd::zero::generateNewUuid());
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        bool const odd = (++i & 1) != 0;
        // Held open across the seven setters, so that the single commit below closes them
        // together. Left to themselves, they would each run a transaction of their own, and this
        // would measure setOneProperty seven times over.
        qd::zero::Transaction transaction = model->beginTransaction(true);
        settings->setSynchronizationPeriod(alternating(i));
        // One step ahead of the period, so the two swap on each pass: i = 1 writes period 1.5 and
        // stop time 2.5, i = 2 writes 2.5 and 1.5.
        settings->setStopTime(alternating(i + 1));
        behaviorType->setType(texts[odd]);
        behaviorType->setModelType(odd ? BehaviorModelType::Zanthobex : BehaviorModelType::Marlivet);
        // Takes the text that the type did not get. With i = 1 the type is the path and the
        // location is "controller"; the next pass exchanges them, so both properties change every
        // time.
        behaviorType->setArtifactLocation(texts[!odd]);
        behaviorType->setSimulationMode(odd ? SimulationMode::Accelerated : SimulationMode::Interpreted);
        behaviorType->setCoSimulationOption(odd ? CoSimulationOption::InSession : CoSimulationOption::LocalSession);
        transaction.commit();
    }
}

void setManyPropertiesBaseline(benchmark::State& state)
{
    PlainStore store;
    PlainSettings settings;
    PlainBehaviorType behaviorType;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        // The same parity drives every choice as in the measured version, so both write the same
        // sequence of values pass by pass.
        bool const odd = (++i & 1) != 0;
        store.set(settings, &PlainSettings::synchronizationPeriod, alternating(i));
        store.set(settings, &PlainSettings::stopTime, alternating(i + 1));
        store.set(behaviorType, &PlainBehaviorType::type, texts[odd]);
        store.set(behaviorType, &PlainBehaviorType::modelType,
                  odd ? BehaviorModelType::Zanthobex : BehaviorModelType::Marlivet);
        store.set(behaviorType, &PlainBehaviorType::artifactLocation, texts[!odd]);
        store.set(behaviorType, &PlainBehaviorType::simulationMode,
                  odd ? SimulationMode::Accelerated : SimulationMode::Interpreted);
        store.set(behaviorType, &PlainBehaviorType::coSimulationOption,
                  odd ? CoSimulationOption::InSession : CoSimulationOption::LocalSession);
        // Commits once after all seven sets, the counterpart of the one shared transaction.
        store.commit();
        benchmark::DoNotOptimize(behaviorType);
    }
}

// ---------------------------------------------------------------- reads

void readGetter(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    settings->setStopTime(4.0);
    // The handle is resolved once, outside the loop, so that only the getter is timed. The
    // reference relies on `settings` staying in scope to keep the element reachable.
    SimulationSettings::Impl const& impl = *settings.getImpl();
    for (auto _ : state) {
        benchmark::DoNotOptimize(impl.getStopTime());
    }
}

void readGetterBaseline(benchmark::State& state)
{
    PlainSettings const settings{0.0, 4.0};
    PlainSettings const* reader = &settings;
    for (auto _ : state) {
        // Passing the pointer itself makes the compiler assume it may have changed, so stopTime is
        // loaded again on each pass instead of being folded to the constant 4.0.
        benchmark::DoNotOptimize(reader);
        benchmark::DoNotOptimize(reader->stopTime);
    }
}

void readReflection(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    SimulationSettings const settings = SimulationSettings::create(model, qd::zero::generateNewUuid());
    settings->setStopTime(4.0);
    // Looked up before the loop: the measure covers reading through a known property, not finding
    // the property.
    qd::zero::meta::Property const& stopTime = MetaPackageKor_datamodel::getInstance()->m_SimulationSettings_stopTime;
    for (auto _ : state) {
        qd::zero::Value const value = settings->getPropertyValue(stopTime, Tag::PUBLIC_ACCESS);
        // The cast checks nothing, so the type must be the property's own, here double. The data
        // is read while `value` is still alive in the same pass.
        benchmark::DoNotOptimize(*static_cast<double const*>(value.data));
    }
}

void readReflectionBaseline(benchmark::State& state)
{
    PlainSettings const settings{0.0, 4.0};
    std::size_t index = 2;
    for (auto _ : state) {
        // Hides the index from the optimizer, which could otherwise resolve readByIndex at compile
        // time and leave no selection to measure.
        benchmark::DoNotOptimize(index);
        std::any const value = readByIndex(settings, index);
        // Unlike the static_cast in the measured version, any_cast checks the held type and throws
        // std::bad_any_cast on a mismatch, so the index must select a double.
        benchmark::DoNotOptimize(std::any_cast<double>(value));
    }
}

// A text by property: its cell holds a copy of the string.
void readReflectionText(benchmark::State& state)
{
    qd::zero::Model const model = qd::zero::Model::create();
    BehaviorType const behaviorType = BehaviorType::create(model, qd::zero::generateNewUuid());
    behaviorType->setArtifactLocation(texts[1]);
    qd::zero::meta::Property const& location =
        MetaPackageKor_datamodel::getInstance()->m_BehaviorType_artifactLocation;
    for (auto _ : state) {
        qd::zero::Value const value = behaviorType->getPropertyValue(location, Tag::PUBLIC_ACCESS);
        // Reads the size through a pointer into the value, so the loop adds no further string copy
        // to the one that getPropertyValue makes.
        benchmark::DoNotOptimize(static_cast<std::u16string const*>(value.data)->size());
    }
}

void readReflectionTextBaseline(benchmark::State& state)
{
    PlainBehaviorType behaviorType;
    behaviorType.artifactLocation = texts[1];
    PlainBehaviorType const* reader = &behaviorType;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader);
        // Constructing the std::any copies the 21-character string, which stands for the copy in
        // the property's cell. The any_cast below asks for a const reference, since casting to a
        // plain string would copy it a second time.
        std::any const value = reader->artifactLocation;
        benchmark::DoNotOptimize(std::any_cast<std::u16string const&>(value).size());
    }
}

// ---------------------------------------------------------------- identifiers

// A new random identifier from the thread's generator, beside plain C++
// making one with Boost's generator over a Mersenne twister seeded once and
// held as long as the loop.
void newIdentifier(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(qd::zero::generateNewUuid());
    }
}

void newIdentifierBaseline(benchmark::State& state)
{
    boost::uuids::random_generator_mt19937 generate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generate());
    }
}

// The four creation rows share one fixed count, so a measure and its baseline are compared with
// equally many elements stored.
BENCHMARK(create)->Name("create")->Iterations(creations);
BENCHMARK(createBaseline)->Name("create/baseline")->Iterations(creations);
BENCHMARK(createWithBuilder)->Name("createWithBuilder")->Iterations(creations);
BENCHMARK(createWithBuilderBaseline)->Name("createWithBuilder/baseline")->Iterations(creations);
// From here on no count is given and the library picks one for each row. That is harmless to the
// comparison, because these loops rewrite or read what exists and leave the model's size alone.
BENCHMARK(setOneProperty)->Name("setOneProperty");
BENCHMARK(setOnePropertyBaseline)->Name("setOneProperty/baseline");
BENCHMARK(setManyProperties)->Name("setManyProperties");
BENCHMARK(setManyPropertiesBaseline)->Name("setManyProperties/baseline");
BENCHMARK(readGetter)->Name("readGetter");
BENCHMARK(readGetterBaseline)->Name("readGetter/baseline");
BENCHMARK(readReflection)->Name("readReflection");
BENCHMARK(readReflectionBaseline)->Name("readReflection/baseline");
BENCHMARK(readReflectionText)->Name("readReflectionText");
BENCHMARK(readReflectionTextBaseline)->Name("readReflectionText/baseline");
BENCHMARK(newIdentifier)->Name("newIdentifier");
BENCHMARK(newIdentifierBaseline)->Name("newIdentifier/baseline");

} // namespace
} // namespace vel::bench
