#pragma once
// The call record of a generic factory method: the invoker that performs the
// call and the plain function it calls. `createSignature` is the host
// factory's way of building a method signature from text.

#include "obel/InternedName.hpp"
#include "obel/OBXMethodSignature.hpp"

#include <initializer_list>
#include <sstream>
#include <string>

struct yxArray_tag;

namespace obel::factory::impl {

struct Invoker {
    using Function = void (*)(Invoker const& self, void* hostArgument, int* outputCount, yxArray_tag** outputs,
                              int inputCount, yxArray_tag** inputs);
    using Target = void (*)();

    Function invoker = nullptr;
    // Cast back to its own type by the invoker that knows it.
    Target target = nullptr;
    bool selfDispatch = false;

    // Leaves a new signature in `signature` (destroying one already there):
    // the input names are the words of `inputNames`, the output is
    // `outputType` (none when null or empty), the inputs are the given types
    // in order, a null entry naming no type and adding no input.
    template <class... Types>
    static void createSignature(OBXMethodSignature*& signature, char const* inputNames, char const* outputType,
                                Types... inputTypes)
    {
        build(signature, inputNames, outputType, {static_cast<char const*>(inputTypes)...});
    }

private:
    static void build(OBXMethodSignature*& signature, char const* inputNames, char const* outputType,
                      std::initializer_list<char const*> inputTypes)
    {
        OBXMethodSignature* created = OBXMethodSignature::createMethodSignature();
        std::istringstream words(inputNames == nullptr ? "" : inputNames);
        for (std::string word; words >> word;) {
            created->addInputName(word);
        }
        if (outputType != nullptr && *outputType != '\0') {
            created->addOutputType(internal::makeInterned(outputType));
        }
        for (char const* type : inputTypes) {
            if (type != nullptr) {
                created->addInputType(internal::makeInterned(type));
            }
        }
        delete signature;
        signature = created;
    }
};

} // namespace obel::factory::impl
