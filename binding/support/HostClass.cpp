/*
 * Looks a class up by its interned name and turns a null result into an exception, so callers get
 * a reference they need not test.
 */
#include "binding/support/HostClass.hpp"

#include "obel/OBXClass.hpp"

namespace qd::zero::wq {

MissingHostClass::MissingHostClass(obel::InternedName name)
    : std::logic_error("the host knows no class \"" + name.str() + "\"")
{
}

obel::OBXClass& requireHostClass(obel::InternedName name)
{
    obel::OBXClass* hostClass = obel::OBXClass::getClass(name);
    if (hostClass == nullptr) {
        throw MissingHostClass(name);
    }
    return *hostClass;
}

} // namespace qd::zero::wq
