// The classes every host has: the built-in 32-bit integer and the
// framework's element handle class, and the data types signatures name
// without a class behind them.

#include "matrix/HostError.hpp"
#include "obel/HostState.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"

#include <cstdint>
#include <cstring>
#include <memory>

namespace obel::detail {
namespace {

// A class description the host keeps for itself.
class BuiltinClassInfo : public OBXClassInfo {
public:
    BuiltinClassInfo(char const* name, char const* qualifiedName, bool handle)
        : m_name(name), m_qualifiedName(qualifiedName), m_handle(handle)
    {
    }
    char const* getName() const override { return m_name; }
    char const* getQualifiedName() const override { return m_qualifiedName; }
    char const* getAlternateName() const override { return m_qualifiedName; }
    void defineClass(OBXClass*, OBXClient*) override {}
    void* getClassHook() override { return nullptr; }
    void releaseInstance(void*) override {}
    bool isHandleClass() const override { return m_handle; }

private:
    char const* m_name;
    char const* m_qualifiedName;
    bool m_handle;
};

// The value int32(x) makes: numbers round to the nearest integer and
// saturate, logicals give 0 or 1, an object built on int32 gives its first
// value, nothing gives 0. Text is refused: the host does not read numbers
// out of text, and text meant as an enumeration member goes through the
// member's conversion first.
std::int32_t int32Of(yxArray_tag const* input)
{
    if (input == nullptr || yxIsEmpty(omGetUnderlyingArray(input))) {
        return 0;
    }
    yxArray_tag const* values = omGetUnderlyingArray(input);
    switch (yxGetClassID(values)) {
    case yx::Double:
    case yx::Int32:
    case yx::Logical:
        return yx::toInt32(yxGetScalarAt(values, 0));
    default:
        matrix::raiseHostError("InvalidConversion", {u"int32"});
    }
}

// The constructor "int32": the value goes under the object in output slot 1,
// or, with no object there, into a new int32 scalar.
class Int32Constructor final : public OBXMethodInfo {
public:
    Int32Constructor() : m_signature(OBXMethodSignature::createMethodSignature())
    {
        m_signature->addInputType(internal::makeInterned("any"));
        m_signature->addOutputType(internal::makeInterned("int32"));
    }
    char const* getName() const override { return "int32"; }
    OBXMethodSignature* getMethodSignature() const override { return m_signature.get(); }
    bool isFirstArgDispatch() const override { return false; }

    void invoke(void*, int* outputCount, yxArray_tag** outputs, int inputCount, yxArray_tag** inputs) override
    {
        std::int32_t const value = int32Of(inputCount > 0 ? inputs[0] : nullptr);
        yxArray_tag* target = outputs[0];
        if (target == nullptr) {
            outputs[0] = yxCreateNumericScalar(yx::Int32, value);
        } else if (target->classId == yx::Object && target->underlying != nullptr && !yxIsEmpty(target->underlying)) {
            std::memcpy(yxGetData(target->underlying), &value, sizeof value);
        } else {
            matrix::raiseHostError("InvalidConstructionTarget", {u"int32"});
        }
        if (*outputCount == 0) {
            *outputCount = 1;
        }
    }

private:
    std::unique_ptr<OBXMethodSignature> m_signature;
};

class Int32ClassInfo final : public BuiltinClassInfo {
public:
    Int32ClassInfo() : BuiltinClassInfo("int32", "int32", false) {}
    void defineClass(OBXClass* hostClass, OBXClient*) override { hostClass->addMethod(new Int32Constructor); }
};

void addBuiltin(HostState& state, OBXClassInfo* info)
{
    InternedName const name = internal::makeInterned(info->getQualifiedName());
    state.classes.emplace(name, std::make_unique<OBXClass>(name, info, nullptr));
}

} // namespace

void registerBuiltinClasses(HostState& state)
{
    addBuiltin(state, new Int32ClassInfo);
    addBuiltin(state, new BuiltinClassInfo("ModelElement", "qd.zero.ModelElement", true));
    for (char const* type : {"any", "char", "double scalar", "logical scalar", "int32 scalar"}) {
        state.dataTypes.insert(internal::makeInterned(type));
    }
}

} // namespace obel::detail
