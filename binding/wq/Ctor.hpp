#pragma once
// The constructor of an enumeration class: `vel.SimulationMode(x)` runs the
// host's built-in constructor of the underlying type ("int32") on the object
// under construction, which the host has put in output slot 1.

#include "obel/OBXClass.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"

namespace qd::zero::wq {

// Runs the underlying type's built-in constructor on the object in output
// slot 1 with at most the caller's one input. An underlying class without a
// constructor, or no object under construction, is refused before anything runs.
void constructFromUnderlying(obel::OBXClass& enumClass, char const* underlyingTypeName, yxArray_tag** outputs,
                             int inputCount, yxArray_tag** inputs);

template <class E>
class Ctor final : public obel::OBXMethodInfo {
public:
    Ctor(obel::OBXClass* enumClass, char const* underlyingTypeName)
        : enumClass(enumClass), underlyingTypeName(underlyingTypeName)
    {
    }
    ~Ctor() override { delete signature; }

    // The class's own name, which is how the host finds its constructor.
    char const* getName() const override { return enumClass->getClassName(); }
    obel::OBXMethodSignature* getMethodSignature() const override { return signature; }
    // The output count stays as the host passed it.
    void invoke(void* /*hostArgument*/, int* /*outputCount*/, yxArray_tag** outputs, int inputCount,
                yxArray_tag** inputs) override
    {
        constructFromUnderlying(*enumClass, underlyingTypeName, outputs, inputCount, inputs);
    }
    bool isFirstArgDispatch() const override { return false; }

    obel::OBXMethodSignature* signature = nullptr;
    obel::OBXClass* enumClass;
    // The enumeration description's text ("int32"), which outlives its methods.
    char const* underlyingTypeName;
};

} // namespace qd::zero::wq
