/*
 * Constructs an enumeration object by finding the constructor of the underlying built-in class and
 * invoking it, through the enumeration class, on the object waiting in the first output slot. The
 * lookups and the output check come before the invocation, so a refused call has run no
 * constructor.
 */
#include "binding/wq/Ctor.hpp"

#include "binding/support/HostClass.hpp"
#include "obel/OBXClass.hpp"
#include "om/ObjectManager.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace qd::zero::wq {

void constructFromUnderlying(obel::OBXClass& enumClass, char const* underlyingTypeName, yxArray_tag** outputs,
                             int inputCount, yxArray_tag** inputs)
{
    obel::InternedName const underlying = obel::internal::makeInterned(underlyingTypeName);
    obel::OBXClass& builtin = qd::zero::wq::requireHostClass(underlying);
    obel::OBXMethodInfo* constructor = nullptr;
    {
        // A constructor bears its class's own name, so the class name is also the search key. The
        // first match is taken, and the inner scope frees the iterator before anything can throw
        // below.
        std::unique_ptr<obel::OBXIterator> const methods(builtin.findMethods(underlying));
        if (methods != nullptr) {
            constructor = obel::obxiToMethod(methods->nextElement());
        }
    }
    if (constructor == nullptr) {
        throw std::logic_error("the host class \"" + underlying.str() + "\" has no constructor");
    }
    if (outputs == nullptr || outputs[0] == nullptr) {
        throw std::invalid_argument(std::string("no object under construction for \"") + enumClass.getClassName()
                                    + "\"");
    }
    obel::OBXInterface* const object = omGetArrayElement(outputs[0], 0);
    // The built-in constructor reads at most one input, and none when the caller passed none.
    int const passed = inputs == nullptr ? 0 : std::clamp(inputCount, 0, 1);
    // With three inputs the count passed is 1 and the other two are ignored; with a null input
    // array it is 0, whatever inputCount says.
    enumClass.invokeBuiltinMethod(object, 1, {underlying, constructor, 1, outputs, passed, inputs}, 0);
}

} // namespace qd::zero::wq
