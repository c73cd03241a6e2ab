// A host session with the scenario-model library: the program loads the
// library as a host's module loader does, enters its module and then does
// what a script does, printing each step as the script line it stands for,
// with its result. It links the platform only, never the library itself.
//
//   kor_example [path/to/libkor_datamodel.so]

#include "HostValueText.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "obel/testing/HostSession.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <dlfcn.h>

#include <bit>
#include <exception>
#include <functional>
#include <stdexcept>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Array = yx::UniqueArray;
using kor_example::showHostValue;

Array text(char const* value)
{
    return Array(yxCreateString(value));
}

Array number(double value)
{
    return Array(yxCreateNumericScalar(yx::Double, value));
}

// struct('field', value, ...): each value passes to the struct.
Array record(std::vector<std::pair<char const*, yxArray_tag*>> const& fields)
{
    std::vector<std::string> names;
    for (auto const& field : fields) {
        names.emplace_back(field.first);
    }
    Array made(yxCreateStructArray(1, names));
    for (auto& field : fields) {
        // The struct owns the value from here on. Callers therefore pass pointers they have
        // released; one still held by an Array would have two owners.
        yxSetField(made.get(), 0, field.first, field.second);
    }
    return made;
}

// Prints each script line before performing it, so an error shows up under the line that caused
// it. The session is only borrowed and must outlive the Script.
class Script {
public:
    explicit Script(obel::testing::HostSession& session) : m_session(session) {}

    // A statement: the line, then nothing.
    void run(std::string const& line, std::function<void()> const& body)
    {
        std::cout << ">> " << line << '\n';
        body();
    }
    // An expression: the line, then its value as the host shows it.
    void show(std::string const& line, std::function<Array()> const& body)
    {
        std::cout << ">> " << line << '\n';
        // Owned until the end of the call, so showHostValue can work on the bare pointer.
        Array const value = body();
        std::cout << "   ans = " << showHostValue(m_session, value.get()) << '\n';
    }

private:
    obel::testing::HostSession& m_session;
};

// The returned Array takes over the first raw output, so a caller that ignores it releases the
// value at once. A call with no outputs gives a null Array, which shows as "(nothing)".
Array firstOutput(obel::testing::CallResult result)
{
    return Array(result.outputs.empty() ? nullptr : result.outputs[0]);
}

void runScript(obel::testing::HostSession& host)
{
    Script script(host);
    // The script's variables, captured by reference. Later steps use what earlier ones stored
    // here, so the steps cannot be reordered freely. They are released when runScript returns,
    // while the session in main still exists.
    Array model, world, pedestrian, inhabitants, behaviorType, behavior, attributes;
    script.run("m = qd.zero.Model();", [&] { model = Array(host.construct("qd.zero.Model")); });
    script.run("world = vel.Actor(m, struct('type', 'World', 'lifespan', 3600));", [&] {
        // release() hands each field value to the struct; init itself stays owned here, and
        // construct gets only its bare pointer.
        Array init = record({{"type", text("World").release()}, {"lifespan", number(3600).release()}});
        world = Array(host.construct("vel.Actor", {model.get(), init.get()}));
    });
    script.run("world.birthTime = 0.5;", [&] {
        Array value = number(0.5);
        host.set(world.get(), "birthTime", value.get());
    });
    script.show("world.type", [&] { return Array(host.get(world.get(), "type")); });
    script.show("world.birthTime + world.lifespan", [&] {
        // getWord returns the property's 8 bytes as one word, and bit_cast reads the same bits as
        // a double, where an ordinary conversion would change the number. 0.5 + 3600 then shows as
        // 3600.5.
        double const sum = std::bit_cast<double>(host.getWord(world.get(), "birthTime"))
                           + std::bit_cast<double>(host.getWord(world.get(), "lifespan"));
        return number(sum);
    });
    script.run("pedestrian = vel.Actor(m, struct('type', 'Pedestrian'));", [&] {
        Array init = record({{"type", text("Pedestrian").release()}});
        pedestrian = Array(host.construct("vel.Actor", {model.get(), init.get()}));
    });
    script.run("world.inhabitants.add(pedestrian);", [&] {
        // This object is kept for the size and at steps below, which use it instead of reading
        // world.inhabitants again.
        inhabitants = Array(host.get(world.get(), "inhabitants"));
        host.callOn(inhabitants.get(), "add", {pedestrian.get()}, 0);
    });
    script.show("world.inhabitants.size()", [&] { return firstOutput(host.callOn(inhabitants.get(), "size", {}, 1)); });
    script.show("world.inhabitants.at(1).type", [&] {
        // Positions count from 1, as in the script line. The temporary number lives until the call
        // has returned, so its bare pointer stays valid.
        Array first = firstOutput(host.callOn(inhabitants.get(), "at", {number(1).get()}, 1));
        return Array(host.get(first.get(), "type"));
    });
    script.show("world.createIntoAttributes(struct('name', 'gravity', 'value', '9.81')).value", [&] {
        Array init = record({{"name", text("gravity").release()}, {"value", text("9.81").release()}});
        Array gravity = firstOutput(host.callOn(world.get(), "createIntoAttributes", {init.get()}, 1));
        return Array(host.get(gravity.get(), "value"));
    });
    script.run("world.createIntoAttributes(struct('name', 'wind'));", [&] {
        Array init = record({{"name", text("wind").release()}});
        // Called for its ownership only: the script line discards the new variable, so the
        // returned Array is released at once.
        firstOutput(host.callOn(world.get(), "createIntoAttributes", {init.get()}, 1));
    });
    script.show("world.attributes.size()", [&] {
        attributes = Array(host.get(world.get(), "attributes"));
        return firstOutput(host.callOn(attributes.get(), "size", {}, 1));
    });
    script.run("walking = vel.BehaviorType(m, struct('type', 'Walking'));", [&] {
        Array init = record({{"type", text("Walking").release()}});
        behaviorType = Array(host.construct("vel.BehaviorType", {model.get(), init.get()}));
    });
    script.run("walking.modelType = 'Caskadeen';", [&] {
        // An enumeration property is set from the literal's name as text.
        Array value = text("Caskadeen");
        host.set(behaviorType.get(), "modelType", value.get());
    });
    script.run("walking.simulationMode = 'Accelerated';", [&] {
        Array value = text("Accelerated");
        host.set(behaviorType.get(), "simulationMode", value.get());
    });
    script.run("walk = vel.Behavior(m); walk.type = walking;", [&] {
        behavior = Array(host.construct("vel.Behavior", {model.get()}));
        host.set(behavior.get(), "type", behaviorType.get());
    });
    script.run("walk.createIntoParameters(struct('name', 'speed', 'value', '1.4'));", [&] {
        Array init = record({{"name", text("speed").release()}, {"value", text("1.4").release()}});
        firstOutput(host.callOn(behavior.get(), "createIntoParameters", {init.get()}, 1));
    });
    script.run("pedestrian.selfBehavior = walk;", [&] { host.set(pedestrian.get(), "selfBehavior", behavior.get()); });
    script.show("pedestrian.selfBehavior.type.modelType", [&] {
        // Each dot of the script line is one get, and each intermediate object stays owned until
        // the step ends.
        Array self = Array(host.get(pedestrian.get(), "selfBehavior"));
        Array type = Array(host.get(self.get(), "type"));
        return Array(host.get(type.get(), "modelType"));
    });
    script.show("walking.coSimulationOption", [&] { return Array(host.get(behaviorType.get(), "coSimulationOption")); });
    script.show("pedestrian.parent", [&] { return Array(host.get(pedestrian.get(), "parent")); });
    script.show("vel.Actor.StaticMetaClass().QualifiedName", [&] {
        // A static method is called by the name of its class, with no object.
        Array metaclass = firstOutput(host.call("vel.Actor", "StaticMetaClass", {}, 1));
        return Array(host.get(metaclass.get(), "QualifiedName"));
    });
    script.run("world.type = 42;   % refused", [&] {
        // Caught here so that the refusal counts as the step's result and the program can still
        // end with 0. An exception from another step leaves runScript and ends the program with 1.
        try {
            Array value = number(42);
            host.set(world.get(), "type", value.get());
        } catch (std::exception const& e) {
            std::cout << "   error: " << e.what() << '\n';
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Without an argument the path fixed at build time is used.
    std::string const libraryPath = argc > 1 ? argv[1] : KOR_DATAMODEL_LIBRARY;
    obel::testing::HostSession host;
    try {
        std::cout << "-- loading " << libraryPath << " and entering its module kor_datamodel\n";
        // Must come before the dlopen below, which with RTLD_NOLOAD loads nothing and returns null
        // unless the library is already in the process.
        host.load(libraryPath, "kor_datamodel");
        // A host keeps the modules it loaded until the process ends, and the
        // library's metamodel lives as long as the library: the session's
        // closing of it on the way out must not unload it.
        if (dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
            throw std::runtime_error(std::string("cannot keep the library loaded: ") + dlerror());
        }
        runScript(host);
    } catch (std::exception const& e) {
        std::cerr << "   error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
