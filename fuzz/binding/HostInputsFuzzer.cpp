// What a script may hand the package's classes: constructor inputs, property
// writes and "createInto" calls, each with arbitrary host arrays (numbers of
// any shape, texts, cells, structs of initial values, objects of any class,
// dropped ones included). Every call must either succeed or raise the
// system's message: a "qd0:messages" or "Ostrel:class" error. Anything else
// escapes and is a finding, and so is any host array or binding left behind
// once the input's arrays and objects are gone.

#include "foundation/core/except/IMsgIDException.hpp"
#include "matrix/HostError.hpp"
#include "model/Actor.hpp"
#include "model/ActorGenerator.hpp"
#include "model/Behavior.hpp"
#include "model/BehaviorType.hpp"
#include "model/ScenarioDescriptor.hpp"
#include "model/SimulationSettings.hpp"
#include "model/Variable.hpp"
#include "obel/OBXClass.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/testing/HostSession.hpp"
#include "om/testing/UsmMode.hpp"
#include "qd/zero/wq/FrameworkHostClasses.hpp"
#include "tests/binding/support/BuilderFactories.hpp"
#include "yx/UniqueArray.hpp"
#include "yx/testing/ArrayCount.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using yx::UniqueArray;

// One row of the table that drives the calls. The name serves both as the constructor to call and
// as the class test in classOf, and the property names are the candidates for reads and writes. A
// row that leaves out createInto gets null, which makes the "createInto" step do nothing for that
// class.
struct HostClass {
    char const* name;
    std::vector<char const*> properties;
    // The "createInto" method, for the classes that contain variables.
    char const* createInto = nullptr;
};

// choose() draws from this table and from each row's property list, so neither may be empty. A
// class added here also needs its type in the ensureBuilderFactories list in host().
std::vector<HostClass> const classes = {
    {"vel.Actor",
     {"type", "birthTime", "lifespan", "parent", "pose", "attributes", "selfBehavior", "isComposite", "inhabitants",
      "scenarios", "actorGenerators"},
     "createIntoAttributes"},
    {"vel.ActorGenerator", {"name", "type", "functionName", "specifiedActors"}},
    {"vel.Behavior", {"type", "parameters"}, "createIntoParameters"},
    {"vel.BehaviorType", {"type", "modelType", "artifactLocation", "simulationMode", "coSimulationOption"}},
    {"vel.ScenarioDescriptor", {"world", "simulationSettings"}},
    {"vel.SimulationSettings", {"synchronizationPeriod", "stopTime"}},
    {"vel.Variable", {"name", "dataType", "busObjLocation", "dimensions", "value"}},
};

// Names a struct of initial values may carry: every property, and one no class has.
std::vector<std::string> const fieldNames = {
    "type",       "birthTime",     "lifespan",  "parent",         "pose",    "attributes",  "selfBehavior",
    "isComposite", "inhabitants", "scenarios", "actorGenerators", "name",    "functionName", "specifiedActors",
    "parameters", "modelType",     "artifactLocation", "simulationMode", "coSimulationOption", "world",
    "simulationSettings", "synchronizationPeriod", "stopTime", "dataType", "busObjLocation", "dimensions", "value",
    "unknown"};

// None of these names is in the table above, so classOf finds no row for an object made from them.
// Such objects are never the target of a property read or write, but they still serve as inputs
// and as written values.
std::vector<char const*> const otherClasses = {"qd.zero.Model", "vel.ActorGeneratorType", "vel.BehaviorModelType",
                                               "vel.CoSimulationOption", "vel.SimulationMode", "no.such.Class"};

// Aborting makes the fuzzer report the current input as a crash and keep it; returning would let
// the run go on from a state already known to be wrong.
[[noreturn]] void finding(char const* what, std::string const& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

// The library loaded and its module entered once for the whole run, outside
// the USM mode, as a host process does it.
obel::testing::HostSession& host()
{
    // Initialised on the first call and never deleted, so the session lasts until the process ends
    // and no destructor runs at exit. The static pointer keeps it reachable for a leak checker.
    static obel::testing::HostSession* const session = [] {
        qd::zero::wq::registerFrameworkHostClasses();
        for (char const* name : {"qd.zero.Model", "qd.zero.meta.Class", "qd.zero.Sequence", "qd.zero.Set",
                                 "qd.zero.Map", "qd.zero.Multimap", "qd.zero.PrimitiveSequence",
                                 "qd.zero.PrimitiveSet"}) {
            // Defined here instead of at first use inside an input, so that whatever the
            // definitions allocate exists before the live arrays are counted.
            obel::OBXClass::getClass(obel::internal::makeInterned(name))->ensureDefined();
        }
        om::testing::setObelUsingUSM(false);
        binding_test::ensureBuilderFactories<vel::Actor, vel::ActorGenerator, vel::Behavior, vel::BehaviorType,
                               vel::ScenarioDescriptor, vel::SimulationSettings, vel::Variable>();
        auto* loaded = new obel::testing::HostSession;
        loaded->load(KOR_DATAMODEL_MODULE, "kor_datamodel");
        return loaded;
    }();
    return *session;
}

// The state of one input. Its pool owns the arrays, and destroying the Run releases them all,
// which has to happen before the counts are compared. Steps communicate only through this pool:
// what one step makes, a later one may pass on, write to or drop.
struct Run {
    explicit Run(FuzzedDataProvider& input) : input(input) {}

    // Held by reference, so the provider must outlive the Run; the entry point declares it first
    // in the same block.
    FuzzedDataProvider& input;
    obel::testing::HostSession& session = host();
    // Every array the input made or was handed back; objects among them.
    std::vector<UniqueArray> arrays;

    template <class T>
    T const& choose(std::vector<T> const& from)
    {
        // The range includes both ends, hence size() - 1, which would wrap to a huge index for an
        // empty list. Once the input is used up the provider returns the lower bound, so the first
        // entry is chosen.
        return from[input.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
    }

    // The pointer is borrowed: the pool still owns the array, and it stays valid until the step
    // that erases it. Growing the pool moves only the owners, not the arrays. Null means the pool
    // is empty.
    yxArray_tag* pick()
    {
        if (arrays.empty()) {
            return nullptr;
        }
        return arrays[input.ConsumeIntegralInRange<std::size_t>(0, arrays.size() - 1)].get();
    }

    std::vector<yxArray_tag*> pickSeveral(std::size_t most)
    {
        std::vector<yxArray_tag*> picked;
        for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(0, most); n > 0; --n) {
            // Picks are independent, so one array may appear several times: with a single array in
            // the pool and n = 2, the call gets the same pointer twice. An empty pool gives no
            // inputs whatever n is.
            if (yxArray_tag* array = pick()) {
                picked.push_back(array);
            }
        }
        return picked;
    }

    std::u16string text()
    {
        std::string const bytes = input.ConsumeRandomLengthString(16);
        // Each byte becomes one UTF-16 unit without decoding. Where char is signed, bytes from
        // 0x80 up are sign-extended: 0x41 gives 0x0041, but 0xE9 gives 0xFFE9. Zero units stay in
        // the text because the length travels with it.
        return std::u16string(bytes.begin(), bytes.end());
    }

    // A value array of any kind the host has; its nested arrays copied from the pool.
    UniqueArray value(int depth = 0)
    {
        // Cells and structs call back with depth + 1, and from depth 2 only kinds 0 to 4 remain,
        // none of which recurses. A cell at depth 0 may thus hold a struct at depth 1, whose
        // fields are then plain values. Kinds 6 and 7 both make a struct, doubling its share.
        switch (input.ConsumeIntegralInRange(0, depth > 1 ? 4 : 7)) {
        case 0:
            // The provider draws between the lowest and the highest finite double, so huge and
            // negative numbers occur here, but neither NaN nor infinity.
            return UniqueArray(yxCreateNumericScalar(yx::Double, input.ConsumeFloatingPoint<double>()));
        case 1: {
            static yx::ClassId const kinds[] = {yx::Double, yx::Int32, yx::Logical};
            // Either size may be 0, so empty matrices such as 0 by 3 are tried as well.
            UniqueArray matrix(yxCreateNumericMatrix(input.ConsumeIntegralInRange<std::size_t>(0, 3),
                                                     input.ConsumeIntegralInRange<std::size_t>(0, 3),
                                                     input.PickValueInArray(kinds), yx::Real));
            return matrix;
        }
        case 2: {
            std::u16string const t = text();
            return UniqueArray(yxCreateString_UTF16(t.data(), t.size()));
        }
        case 3: {
            std::vector<std::u16string> texts(input.ConsumeIntegralInRange<std::size_t>(0, 3));
            for (std::u16string& t : texts) {
                t = text();
            }
            return UniqueArray(yxCreateStringObject(texts));
        }
        case 4: {
            yxArray_tag const* original = pick();
            // The pool keeps the picked array, so a cell or field must get a duplicate; handing
            // over the pointer itself would give it two owners. With an empty pool an empty text
            // stands in.
            return UniqueArray(original == nullptr ? yxCreateString("") : yxDuplicateArray(original));
        }
        case 5: {
            std::size_t const n = input.ConsumeIntegralInRange<std::size_t>(0, 3);
            UniqueArray cells(yxCreateCellArray(n));
            for (std::size_t i = 0; i < n; ++i) {
                // release() hands the nested array to the cell array. Without it the UniqueArray
                // would free an array that the cells still hold.
                yxSetCell(cells.get(), i, value(depth + 1).release());
            }
            return cells;
        }
        default: {
            std::vector<std::string> names;
            for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(0, 3); n > 0; --n) {
                std::string const& name = choose(fieldNames);
                // A repeated name is dropped, so the struct may have fewer fields than were drawn:
                // "type", "pose", "type" gives two.
                if (std::find(names.begin(), names.end(), name) == names.end()) {
                    names.push_back(name);
                }
            }
            // A count of 0 makes a struct array that has field names but no element.
            std::size_t const count = input.ConsumeIntegralInRange<std::size_t>(0, 2);
            UniqueArray record(yxCreateStructArray(count, names));
            for (std::size_t i = 0; i < count; ++i) {
                for (std::string const& name : names) {
                    // A field may be left as the struct's creation made it, so elements of one
                    // array can differ in which fields carry a value.
                    if (input.ConsumeBool()) {
                        yxSetField(record.get(), i, name.c_str(), value(depth + 1).release());
                    }
                }
            }
            return record;
        }
        }
    }

    // The first row that matches wins. A null object matches none, so callers may pass the result
    // of pick() unchecked.
    HostClass const* classOf(yxArray_tag const* object) const
    {
        for (HostClass const& c : classes) {
            if (object != nullptr && yxIsClass(object, c.name)) {
                return &c;
            }
        }
        return nullptr;
    }

    // Takes ownership of the array. Null is ignored, so a call that returns nothing adds no entry
    // that pick() could later hand out.
    void keep(yxArray_tag* array)
    {
        if (array != nullptr) {
            arrays.emplace_back(array);
        }
    }
    void keep(obel::testing::CallResult& result)
    {
        for (yxArray_tag* output : result.outputs) {
            keep(output);
        }
    }

    // One call of a script; the system's refusals are part of the game.
    template <class Call>
    void attempt(Call&& call)
    {
        // Only the two exception types below are examined. Any other exception leaves attempt and
        // the entry point uncaught, which ends the process as a finding.
        try {
            call();
        } catch (matrix::HostError const& raised) {
            if (raised.catalog() != matrix::hostCatalog) {
                finding("a host error outside the host's catalog:", raised.what());
            }
        } catch (foundation::core::except::IMsgIDException const& raised) {
            // rfind with position 0 tests only the start of the text, so an identifier that merely
            // contains the prefix further on is a finding. The closing colon is part of the test:
            // "Ostrel:classes:x" does not pass.
            if (raised.GetID().rfind("qd0:messages:", 0) != 0 && raised.GetID().rfind("Ostrel:class:", 0) != 0) {
                finding("a message outside the system's catalogs:", raised.GetID());
            }
        }
    }

    void step()
    {
        // Values 3 and 4 share one case, so property writes come up twice as often as any other
        // kind of step.
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            arrays.push_back(value());
            break;
        case 1:
            attempt([&] { keep(session.construct("qd.zero.Model")); });
            break;
        case 2: { // a constructor, given a model first or not
            bool const element = input.ConsumeBool();
            std::string const name =
                element ? choose(classes).name : choose(otherClasses);
            std::vector<yxArray_tag*> const inputs = pickSeveral(3);
            attempt([&] { keep(session.construct(name, inputs)); });
            break;
        }
        case 3: // a property write
        case 4: {
            yxArray_tag* object = pick();
            HostClass const* c = classOf(object);
            // Drawn from the same pool as the target, so an object may be written into one of its
            // own properties.
            yxArray_tag* written = pick();
            if (c != nullptr && written != nullptr) {
                char const* property = choose(c->properties);
                attempt([&] { session.set(object, property, written); });
            }
            break;
        }
        case 5: { // createInto on an object of the class, or on any first input
            HostClass const& c = choose(classes);
            // Only the rows of vel.Actor and vel.Behavior name such a method; for the others the
            // step ends without a call.
            if (c.createInto == nullptr) {
                break;
            }
            std::vector<yxArray_tag*> inputs = pickSeveral(3);
            int const outputs = input.ConsumeIntegralInRange(0, 2);
            bool const withSlots = input.ConsumeBool();
            attempt([&] {
                obel::testing::CallResult result = session.call(c.name, c.createInto, inputs, outputs, withSlots);
                // Kept inside the attempt, since there is no result to keep when the call raises
                // an error.
                keep(result);
            });
            break;
        }
        case 6: { // a property read, whose array is the caller's
            yxArray_tag* object = pick();
            if (HostClass const* c = classOf(object)) {
                char const* property = choose(c->properties);
                attempt([&] { keep(session.get(object, property)); });
            }
            break;
        }
        default: // the script lets an array go
            // Without this test size() - 1 would wrap and the erase would go out of bounds.
            // Erasing destroys the owner, so this step can release an array that earlier calls
            // were given.
            if (!arrays.empty()) {
                arrays.erase(arrays.begin() + input.ConsumeIntegralInRange<std::size_t>(0, arrays.size() - 1));
            }
            break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Called for its effect: the first input sets up the session here, before the counts below.
    // Set up later, its lasting arrays would look like ones the input left behind.
    obel::testing::HostSession& session = host();
    (void)session;
    std::size_t const arraysBefore = yx::testing::liveArrayCount();
    std::size_t const bindingsBefore = obel::factory::basic::BindingRegistry::size();
    {
        FuzzedDataProvider input(data, size);
        Run run(input);
        // Runs even for an empty input, so that later steps normally have a model to pass to
        // constructors.
        run.attempt([&] { run.keep(run.session.construct("qd.zero.Model")); });
        // The step limit bounds the work per input. Going on without bytes would be pointless:
        // each draw would return its lower bound, and every further step would only add a number
        // to the pool.
        for (int steps = 0; steps < 64 && input.remaining_bytes() > 0; ++steps) {
            run.step();
        }
    }
    // The block above has ended, so the pool is gone. Any difference counts, a lower number too:
    // with 40 before and 41 now, the message reads "41 instead of 40".
    if (yx::testing::liveArrayCount() != arraysBefore) {
        finding("host arrays left behind:",
                std::to_string(yx::testing::liveArrayCount()) + " instead of " + std::to_string(arraysBefore));
    }
    // Checked apart from the arrays, since a binding can stay registered even when the array count
    // is back to its old value.
    if (obel::factory::basic::BindingRegistry::size() != bindingsBefore) {
        finding("bindings left behind:", std::to_string(obel::factory::basic::BindingRegistry::size()) +
                                             " instead of " + std::to_string(bindingsBefore));
    }
    return 0;
}
