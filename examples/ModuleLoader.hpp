#pragma once
// Loading the library as a host module, and starting its metamodel.

#include <string>

namespace kor_example {

// Opens the shared library at `path` with RTLD_NOW | RTLD_GLOBAL, as the host's
// module loader does. The library stays loaded for the rest of the process:
// the registry keeps callbacks whose code lives in it. Throws std::runtime_error
// with the loader's message when the library cannot be opened.
void* loadModule(std::string const& path);

// Builds and registers the library's metamodel by calling its
// MetaPackageKor_datamodel::getInstance, found by its exported name.
void startMetamodel(void* module);

} // namespace kor_example
