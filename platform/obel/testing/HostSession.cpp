/*
 * Plays the host for tests: loads a library, runs its entry function so that it can register
 * classes, then constructs objects, reads and writes properties and calls methods as the host
 * would. Class and member names are resolved at each call through the registered classes, and a
 * failed lookup raises a host error. Values cross either as arrays or as raw words, depending on
 * the type name, and the session translates between the two. Misuse of the session itself throws a
 * standard exception instead. A session holds one library at a time and unloads it on destruction.
 */
#include "obel/testing/HostSession.hpp"

#include "kq/i18n/UnicodeConversion.hpp"
#include "matrix/HostError.hpp"
#include "obel/HostThread.hpp"
#include "obel/OBXClass.hpp"
#include "obel/OBXMethodInfo.hpp"
#include "obel/OBXMethodSignature.hpp"
#include "obel/OBXTypeRepository.hpp"
#include "obel/PropertyAccess.hpp"
#include "obel/testing/HostReset.hpp"
#include "om/ObjectManager.hpp"
#include "yx/ArrayInterface.hpp"
#include "yx/UniqueArray.hpp"

#include <dlfcn.h>

#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace obel::testing {
namespace {

using Array = yx::UniqueArray;

std::u16string wide(std::string const& text)
{
    return kq::i18n::utf8_to_ustring(text);
}

OBXClass& classNamed(std::string const& name)
{
    OBXClass* hostClass = OBXClass::getClass(internal::makeInterned(name));
    if (hostClass == nullptr) {
        matrix::raiseHostError("UndefinedClass", {wide(name)});
    }
    return *hostClass;
}

// Takes the first element of the array; an array that yields no element there raises the error
// before any accessor runs.
OBXInterface* self(yxArray_tag const* object)
{
    OBXInterface* element = omGetArrayElement(object, 0);
    if (element == nullptr) {
        matrix::raiseHostError("InvalidHandle");
    }
    return element;
}

// The more specific target is tried first: for type T, a conversion from "any" to "T property"
// wins over one from "any" to "T". Null means neither is registered.
OBXTypeConversion* conversionInto(std::string const& type)
{
    InternedName const any = internal::makeInterned("any");
    for (std::string const& target : {type + " property", type}) {
        if (OBXTypeConversion* conversion = OBXTypeRepository::getConversion(any, internal::makeInterned(target))) {
            return conversion;
        }
    }
    return nullptr;
}

} // namespace

HostSession::~HostSession()
{
    if (loaded()) {
        unload();
    }
}

void HostSession::load(std::string const& path, std::string const& module)
{
    detail::HostEntry const inHost;
    if (loaded()) {
        throw std::logic_error("HostSession: a library is already loaded");
    }
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded afterwards.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        throw std::runtime_error(std::string("HostSession: ") + dlerror());
    }
    // Set before entering, because both the entry name and the terminate name in unload are built
    // from it.
    m_module = module;
    try {
        enterModule();
    } catch (...) {
        // A failed entry may have registered some classes already, so the full unload runs,
        // including the terminate function if the library has one.
        unload();
        throw;
    }
}

void HostSession::enterModule()
{
    detail::HostEntry const inHost;
    // The module name is appended to a fixed prefix: module "abc" is entered through
    // QvInitialize_abc.
    auto entry = reinterpret_cast<void (*)()>(dlsym(m_library, ("QvInitialize_" + m_module).c_str()));
    if (entry == nullptr) {
        throw std::runtime_error("HostSession: no module entry QvInitialize_" + m_module);
    }
    entry();
}

void HostSession::unload()
{
    detail::HostEntry const inHost;
    // The terminate function is optional and runs while the host's classes are still registered.
    if (auto terminate = reinterpret_cast<void (*)()>(dlsym(m_library, ("QvTerminate_" + m_module).c_str()))) {
        terminate();
    }
    // The descriptions' code goes with the library: the host lets go of them first.
    forgetPackagesAndClasses();
    dlclose(m_library);
    m_library = nullptr;
    m_module.clear();
}

OBXClass* HostSession::findClass(std::string const& name) const
{
    return OBXClass::getClass(internal::makeInterned(name));
}

yxArray_tag* HostSession::construct(std::string const& className, std::vector<yxArray_tag*> const& inputs)
{
    detail::HostEntry const inHost;
    // A local copy, because the host call needs a mutable array of pointers and the caller's
    // vector is const.
    std::vector<yxArray_tag*> arguments(inputs);
    return omConstructObjectWithClient(internal::makeInterned(className), static_cast<int>(arguments.size()),
                                       arguments.data(), OBXClient::host());
}

// Resolves the property through the class name stored in the array, so the class must still be
// registered.
OBXPropInfo& HostSession::property(yxArray_tag const* object, std::string const& name)
{
    if (!omIsOBEL(object)) {
        matrix::raiseHostError("InvalidHandle");
    }
    OBXPropInfo* found = classNamed(object->className.str()).findProperty(name);
    if (found == nullptr) {
        matrix::raiseHostError("NoSuchProperty", {wide(name), wide(object->className.str())});
    }
    return *found;
}

yxArray_tag* HostSession::get(yxArray_tag const* object, std::string const& name)
{
    detail::HostEntry const inHost;
    return readPropertyAsArray(property(object, name), self(object));
}

OBXValue HostSession::getWord(yxArray_tag const* object, std::string const& name)
{
    detail::HostEntry const inHost;
    OBXPropInfo& prop = property(object, name);
    if (!isScalarTypeName(prop.getTypeName())) {
        throw std::logic_error("HostSession: " + name + " is not a scalar property");
    }
    OBXValue const word = prop.getValue(self(object));
    // Releasing before returning is fine for scalar types: the word is the value itself, not an
    // address.
    prop.releaseValue(word);
    return word;
}

void HostSession::set(yxArray_tag const* object, std::string const& name, yxArray_tag const* value)
{
    detail::HostEntry const inHost;
    OBXPropInfo& prop = property(object, name);
    std::string const type = prop.getTypeName();
    if (type == "double scalar") {
        // The double's bit pattern is the word, not its numeric value: 1.0 crosses as
        // 0x3FF0000000000000.
        prop.setValue(self(object), std::bit_cast<OBXValue>(yxGetScalarAt(value, 0)));
        return;
    }
    if (type == "logical scalar") {
        prop.setValue(self(object), yxGetScalarAt(value, 0) != 0.0 ? 1 : 0);
        return;
    }
    // Owns the converted array until setValue has returned, as the setter receives just its
    // address.
    Array converted;
    // A value already of the property's type is passed on unconverted, and so is one for which no
    // conversion is registered.
    if (!yxIsA(value, type.c_str())) {
        if (OBXTypeConversion* conversion = conversionInto(type)) {
            converted.reset(conversion->convert(value));
            value = converted.get();
        }
    }
    prop.setValue(self(object), static_cast<OBXValue>(reinterpret_cast<std::uintptr_t>(value)));
}

void HostSession::setWord(yxArray_tag const* object, std::string const& name, OBXValue word)
{
    detail::HostEntry const inHost;
    // The word is handed over as given, so the caller must encode it in the form the property's
    // type name calls for.
    property(object, name).setValue(self(object), word);
}

CallResult HostSession::invoke(OBXMethodInfo& method, std::vector<yxArray_tag*> inputs, int outputCount, bool withSlots)
{
    detail::HostEntry const inHost;
    // There is at least one slot even when no output is requested, so a method may still fill the
    // first: a count of 0 gives 1 slot and 3 gives 3. Without slots the method receives a null
    // output pointer.
    std::vector<yxArray_tag*> slots(withSlots ? static_cast<std::size_t>(std::max(outputCount, 1)) : 0, nullptr);
    CallResult result;
    result.outputCount = outputCount;
    // The count is passed by address, so the method can change it; the loop below relies on the
    // updated value.
    method.invoke(nullptr, &result.outputCount, withSlots ? slots.data() : nullptr, static_cast<int>(inputs.size()),
                  inputs.data());
    std::vector<InternedName> const outputTypes
        = method.getMethodSignature() == nullptr ? std::vector<InternedName>() : method.getMethodSignature()->outputTypes();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::string const type = i < outputTypes.size() ? outputTypes[i].str() : std::string();
        // For a scalar output type the slot carries the raw word in place of an array pointer, so
        // it must be turned into an array before anyone treats it as one. With a count of 0 left
        // unchanged, slot 0 gives null rather than a scalar holding 0.
        if (isScalarTypeName(type)) {
            OBXValue const word = static_cast<OBXValue>(reinterpret_cast<std::uintptr_t>(slots[i]));
            // An output the method did not fill stays empty.
            result.outputs.push_back(i < static_cast<std::size_t>(std::max(result.outputCount, 0))
                                         ? arrayOfScalarWord(type, word)
                                         : nullptr);
        } else {
            result.outputs.push_back(slots[i]);
        }
    }
    return result;
}

CallResult HostSession::call(std::string const& className, std::string const& method,
                             std::vector<yxArray_tag*> const& inputs, int outputCount, bool withSlots)
{
    OBXMethodInfo* found = classNamed(className).findMethod(method);
    if (found == nullptr) {
        matrix::raiseHostError("NoSuchMethod", {wide(method), wide(className)});
    }
    return invoke(*found, inputs, outputCount, withSlots);
}

CallResult HostSession::callOn(yxArray_tag* object, std::string const& method, std::vector<yxArray_tag*> const& inputs,
                               int outputCount, bool withSlots)
{
    if (yxGetClassID(object) != yx::Object) {
        matrix::raiseHostError("InvalidHandle");
    }
    // The object goes first, ahead of the caller's inputs: two inputs make three arguments. The
    // method is looked up in the class the object's array names.
    std::vector<yxArray_tag*> arguments{object};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    return call(object->className.str(), method, arguments, outputCount, withSlots);
}

void HostSession::drop(yxArray_tag* object)
{
    detail::HostEntry const inHost;
    yxDestroyArray(object);
}

} // namespace obel::testing
