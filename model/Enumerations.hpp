#pragma once
// The enumerations of package vel. Values are those of the metamodel's
// literals; 0 names no literal.

#include <cstdint>

namespace vel {

enum class ActorGeneratorType : std::int32_t {
    Specified = 1,
    Function = 2,
};

enum class BehaviorModelType : std::int32_t {
    Flumoria = 1,
    Zanthobex = 2,
    Caskadeen = 3,
    Marlivet = 4,
};

enum class CoSimulationOption : std::int32_t {
    InModel = 1,
    InSession = 2,
    LocalSession = 3,
    RemoteSession = 4,
};

enum class SimulationMode : std::int32_t {
    Interpreted = 1,
    Accelerated = 2,
};

} // namespace vel
