#include "ModuleLoader.hpp"

#include <dlfcn.h>

#include <stdexcept>

// Declared, never defined here: the program only ever holds a pointer to it.
class MetaPackageKor_datamodel;

namespace kor_example {

namespace {

// The exported (mangled) name of `MetaPackageKor_datamodel* MetaPackageKor_datamodel::getInstance()`.
// No static initialiser of the library builds the metamodel yet, so the program
// makes the first call itself.
constexpr char getInstanceSymbol[] = "_ZN24MetaPackageKor_datamodel11getInstanceEv";

using GetInstance = MetaPackageKor_datamodel* (*)();

std::string loaderError()
{
    char const* message = dlerror();
    return message ? message : "unknown loader error";
}

} // namespace

void* loadModule(std::string const& path)
{
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
        throw std::runtime_error("cannot load the library: " + loaderError()); // names the path
    }
    return module;
}

void startMetamodel(void* module)
{
    dlerror(); // a null symbol is only an error when dlerror says so
    void* symbol = dlsym(module, getInstanceSymbol);
    if (!symbol) {
        throw std::runtime_error(std::string("cannot find ") + getInstanceSymbol + ": " + loaderError());
    }
    auto getInstance = reinterpret_cast<GetInstance>(symbol);
    if (!getInstance()) {
        throw std::runtime_error("the library returned no metamodel package");
    }
}

} // namespace kor_example
