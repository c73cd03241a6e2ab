// A module for driving the host session: package "hosttest" with the handle
// class "hosttest.Counter" (a real, a logical, a text and a level property,
// methods with several outputs) and the class "hosttest.Level" on int32 with
// a conversion from text. Built as its own shared library and loaded with dlopen.

#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/OBXPackage.hpp"
#include "obel/OBXPackageInfo.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "obel/factory/ExtractString.hpp"
#include "obel/factory/ObelMethod.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"
#include "obel/factory/impl/Invoker.hpp"
#include "obel/factory/impl/PropertyImpl.hpp"
#include "obel/factory/impl/ValidateSelfPointer.hpp"
#include "om/ObjectManager.hpp"
#include "ut/Allocation.hpp"
#include "yx/ArrayInterface.hpp"

#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace {

using obel::internal::makeInterned;
using obel::factory::impl::OBXValue;

// The native state behind one hosttest.Counter object. The level is kept as a bare int32, and the
// property wraps it in hosttest.Level on each read.
struct Counter {
    double value = 0;
    bool flag = false;
    std::u16string label;
    std::int32_t level = 0;
};

// Goes up in the constructor method and down in releaseInstance. After all objects are dropped it
// should be back at its earlier value.
int liveCounters = 0;

// Finds the native counter of an object. A null self gives a null counter, which is passed to
// validateSelfPointer. The getters and setters dereference the result at once, so they rely on
// that call not returning for null.
Counter* counterOf(obel::OBXInterface* self)
{
    auto* counter = static_cast<Counter*>(self == nullptr ? nullptr : self->getNativeObject(makeInterned("hosttest.Counter")));
    obel::factory::impl::validateSelfPointer(counter, obel::factory::impl::Invoker{});
    return counter;
}

// Adapts a function on Counter to the host's getter interface. The array flag must match the type:
// true where the word is the address of an array, false where the word is the value itself.
class FunctionGetter final : public obel::factory::impl::Getter {
public:
    FunctionGetter(char const* type, std::function<OBXValue(Counter&)> read, bool array) : m_type(type), m_read(std::move(read)), m_array(array) {}
    OBXValue get(obel::OBXInterface* self) override { return m_read(*counterOf(self)); }
    char const* getTypeName() const override { return m_type; }
    // Only array words own something. With the flag wrongly set for a double, its bits would be
    // destroyed as if they were an address.
    void releaseValue(void*, OBXValue value) override
    {
        if (m_array) {
            yxDestroyArray(reinterpret_cast<yxArray_tag*>(static_cast<std::uintptr_t>(value)));
        }
    }
    obel::Enumeration<obel::OBXInterface*> getReferencedInterfaces(obel::OBXInterface*) override { return {}; }
    yxArray_tag* getArrays() override { return nullptr; }

private:
    char const* m_type;
    std::function<OBXValue(Counter&)> m_read;
    bool m_array;
};

class FunctionSetter final : public obel::factory::impl::Setter {
public:
    FunctionSetter(char const* type, std::function<void(Counter&, OBXValue)> write) : m_type(type), m_write(std::move(write)) {}
    // The word stays the caller's. The write functions copy what they need out of it and do not
    // destroy it.
    void set(obel::OBXInterface* self, OBXValue value) override { m_write(*counterOf(self), value); }
    char const* getTypeName() const override { return m_type; }

private:
    char const* m_type;
    std::function<void(Counter&, OBXValue)> m_write;
};

// Inverse of wordOf. It is valid only for words that hold an array's address, not for double or
// logical words.
yxArray_tag* arrayOf(OBXValue word)
{
    return reinterpret_cast<yxArray_tag*>(static_cast<std::uintptr_t>(word));
}

OBXValue wordOf(yxArray_tag* array)
{
    return static_cast<OBXValue>(reinterpret_cast<std::uintptr_t>(array));
}

// One type name serves both directions. The array flag goes to the getter alone, since it is the
// getter that has to release the words it made.
void addProperty(obel::OBXClass* c, char const* name, char const* type, std::function<OBXValue(Counter&)> read,
                 std::function<void(Counter&, OBXValue)> write, bool array)
{
    auto* property = new obel::factory::impl::PropertyImpl(name, 0, "");
    property->getter = new FunctionGetter(type, std::move(read), array);
    property->setter = new FunctionSetter(type, std::move(write));
    c->addProperty(property);
}

// Passes a host call on to a function. The body gets the output count by pointer and must itself
// fill the output slots and, where it matters, the count.
class FunctionMethod final : public obel::factory::ObelMethod {
public:
    using Body = std::function<void(int*, yxArray_tag**, int, yxArray_tag**)>;
    FunctionMethod(char const* name, Body body) : ObelMethod(name, obel::factory::MethodAttributes(0), ""), m_body(std::move(body)) {}
    void invoke(void*, int* count, yxArray_tag** outputs, int nin, yxArray_tag** inputs) override { m_body(count, outputs, nin, inputs); }

private:
    Body m_body;
};

class CounterInfo final : public obel::OBXClassInfo {
public:
    char const* getName() const override { return "Counter"; }
    char const* getQualifiedName() const override { return "hosttest.Counter"; }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void* getClassHook() override { return nullptr; }
    bool isHandleClass() const override { return true; }
    // Frees the counter and lowers the count together, and only when the registry reports that it
    // removed the instance. Doing one without the other would make liveCounters wrong.
    void releaseInstance(void* instance) override
    {
        if (obel::factory::basic::BindingRegistry::remove(instance)) {
            delete static_cast<Counter*>(instance);
            --liveCounters;
        }
    }
    void defineClass(obel::OBXClass* c, obel::OBXClient*) override
    {
        c->addSuperclass(makeInterned("qd.zero.ModelElement"), 1, 0, 1);
        obel::factory::detail::initStringDataTypes();
        // With no input the value stays 0; otherwise it is the first element of the first input.
        // The new counter is then bound to the object in outputs[0], after which it is freed
        // through releaseInstance.
        auto* construct = new FunctionMethod("Counter", [](int*, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            auto* counter = new Counter;
            ++liveCounters;
            if (nin > 0) {
                counter->value = yxGetScalarAt(inputs[0], 0);
            }
            obel::factory::basic::BindingRegistry::announceForConstructor(counter, makeInterned("hosttest.Counter"), outputs[0], true);
        });
        c->addMethod(construct);
        // The double crosses as its bits in both directions, so fractions survive. No array is
        // involved, hence the false at the end.
        addProperty(c, "value", "double scalar", [](Counter& k) { return std::bit_cast<OBXValue>(k.value); },
                    [](Counter& k, OBXValue w) { k.value = std::bit_cast<double>(w); }, false);
        // Any nonzero word sets the flag, but reading gives back exactly 1 or 0.
        addProperty(c, "flag", "logical scalar", [](Counter& k) { return OBXValue(k.flag ? 1 : 0); },
                    [](Counter& k, OBXValue w) { k.flag = w != 0; }, false);
        // Each read makes a new array, so the last argument is true and the getter destroys it on
        // release. Writing copies the text out of the array.
        addProperty(c, "label", "ObelFactoryString scalar",
                    [](Counter& k) { return wordOf(yxCreateString_UTF16(k.label.c_str())); },
                    [](Counter& k, OBXValue w) { k.label = obel::factory::extractString(arrayOf(w)); }, true);
        addProperty(c, "level", "hosttest.Level",
                    [](Counter& k) {
                        yxArray_tag* matrix = yxCreateNumericScalar(yx::Int32, k.level);
                        yxArray_tag* object = omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("hosttest.Level"), matrix);
                        // The wrapped object does not take over the matrix, so the matrix is
                        // destroyed here and only the object leaves in the word.
                        yxDestroyArray(matrix);
                        return wordOf(object);
                    },
                    [](Counter& k, OBXValue w) {
                        yxArray_tag* a = arrayOf(w);
                        // The setter itself converts nothing: an array of another class, even a
                        // plain int32 holding 2, stores 0. Text must already have become a
                        // hosttest.Level.
                        k.level = yxIsClass(a, "hosttest.Level") ? static_cast<std::int32_t>(yxGetScalarAt(omGetUnderlyingArray(a), 0)) : 0;
                    },
                    true);
        // Outputs 1..n hold the values 1..n; the count becomes what was asked, at least one.
        auto* count = new FunctionMethod("count", [](int* n, yxArray_tag** outputs, int, yxArray_tag**) {
            // A count of 0 still produces one output, so the caller must provide at least one slot
            // whenever outputs is not null. Asking for 3 gives 1, 2 and 3.
            if (*n == 0) {
                *n = 1;
            }
            // With no output slots, only the count is settled.
            if (outputs != nullptr) {
                for (int i = 0; i < *n; ++i) {
                    outputs[i] = yxCreateNumericScalar(yx::Double, i + 1);
                }
            }
        });
        c->addMethod(count);
        // A raw int32 scalar in slot 1: twice the counter's value.
        auto* twice = new FunctionMethod("twice", [](int* n, yxArray_tag** outputs, int nin, yxArray_tag** inputs) {
            // The object comes as the first input. With no input the counter is null, and the
            // validation below, not counterOf, has to stop the call.
            Counter* counter = nin > 0 ? counterOf(omGetArrayElement(inputs[0], 0)) : nullptr;
            obel::factory::impl::validateSelfPointer(counter, obel::factory::impl::Invoker{});
            // The slot holds the number itself and not an array: a value of 3.5 puts 7 there, and
            // a value of 1.7 puts 3, since the cast truncates 3.4. Whoever reads the slot must go
            // by the signature and not dereference it.
            outputs[0] = reinterpret_cast<yxArray_tag*>(static_cast<std::intptr_t>(static_cast<std::int32_t>(counter->value * 2)));
            *n = 1;
        });
        // Declares the result as an int32 scalar, which is what tells the caller that the slot is
        // no array. It is set before the method is added.
        obel::factory::impl::Invoker::createSignature(twice->signature, "", "int32 scalar", "hosttest.Counter");
        c->addMethod(twice);
    }
};

// Describes a value class stored as int32. It has no native instances, so there is nothing to
// release.
class LevelInfo final : public obel::OBXClassInfo {
public:
    char const* getName() const override { return "Level"; }
    char const* getQualifiedName() const override { return "hosttest.Level"; }
    char const* getAlternateName() const override { return getQualifiedName(); }
    void* getClassHook() override { return nullptr; }
    bool isHandleClass() const override { return false; }
    void releaseInstance(void*) override {}
    void defineClass(obel::OBXClass* c, obel::OBXClient*) override { c->addSuperclass(makeInterned("int32"), 0, 0, 1); }
};

// "low" and "high" as 1 and 2; anything else 0.
class LevelFromText final : public obel::OBXTypeConversion {
public:
    // The comparison is exact: "high" gives 2, while "High" gives 0 like any unknown text. The
    // object returned is new and belongs to the caller.
    yxArray_tag* convert(yxArray_tag const* input) override
    {
        std::u16string const text = obel::factory::extractString(input);
        yxArray_tag* matrix = yxCreateNumericScalar(yx::Int32, text == u"low" ? 1 : text == u"high" ? 2 : 0);
        yxArray_tag* object = omCreateBuiltinBasedArrayFromUnderlyingArray(makeInterned("hosttest.Level"), matrix);
        yxDestroyArray(matrix);
        return object;
    }
};

class TestPackage final : public obel::OBXPackageInfo {
public:
    char const* getName() const override { return "hosttest"; }
    char const* getDescription() const override { return nullptr; }
    char const* getDetailedDescription() const override { return nullptr; }
    void* getMethodSelector() override { return nullptr; }
    // The class infos are constructed in memory from utCalloc, so they must not be freed with a
    // plain delete. The conversion is made with an ordinary new, which matches the delete in
    // QvTerminate_hosttest.
    void initializePackage(obel::OBXPackage* package) override
    {
        package->addClass(new (utCalloc(1, sizeof(CounterInfo))) CounterInfo, 2);
        package->addClass(new (utCalloc(1, sizeof(LevelInfo))) LevelInfo, 2);
        // QvTerminate_hosttest removes the conversion by this same pair of names, so a change here
        // must be made there too.
        obel::OBXTypeRepository::addConversion(makeInterned("any"), makeInterned("hosttest.Level property"), new LevelFromText);
    }
    bool isDestructible() const override { return true; }
    bool isLocked() const override { return true; }
    char const* getH1Line() const override { return nullptr; }
    char const* getHelpText() const override { return nullptr; }
};

} // namespace

// Exported with C linkage so that it can be looked up by its plain name after dlopen. It only adds
// the package; the classes follow in initializePackage.
extern "C" __attribute__((visibility("default"))) void QvInitialize_hosttest()
{
    obel::OBXPackage::addPackage(new (utCalloc(1, sizeof(TestPackage))) TestPackage);
}

// The conversion's code goes with the library, so it leaves the repository first.
extern "C" __attribute__((visibility("default"))) void QvTerminate_hosttest()
{
    // The repository hands the conversion back instead of destroying it, so it is deleted here
    // while its destructor's code is still loaded.
    delete obel::OBXTypeRepository::removeConversion(makeInterned("any"), makeInterned("hosttest.Level property"));
}

// The counter has internal linkage, so code outside the library can read it only through this
// function.
extern "C" __attribute__((visibility("default"))) int hosttest_liveCounters()
{
    return liveCounters;
}
