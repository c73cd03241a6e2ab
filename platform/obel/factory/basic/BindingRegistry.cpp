/*
 * Keeps a map from native address to host object in step with the native pointer inside each host
 * object. Announcing a native object reuses its entry or creates object, array and binding
 * together, while the constructor form attaches to an object that already exists. The entries are
 * plain pointers without a retain, so an object that goes away has to be taken out through forget.
 */
#include "obel/factory/basic/BindingRegistry.hpp"

#include "obel/OBXInterface.hpp"
#include "obel/HostThread.hpp"
#include "om/ObjectArrays.hpp"
#include "om/ObjectManager.hpp"
#include "qd/zero/testing/FailureInjection.hpp"
#include "yx/Array.hpp"

#include <unordered_map>

namespace obel::factory::basic {
namespace {

// The map is allocated once and not destroyed, so host objects released late during process exit
// can still reach it.
std::unordered_map<void*, HostObject*>& bindings()
{
    detail::HostEntry const inHost;
    static auto* map = new std::unordered_map<void*, HostObject*>;
    return *map;
}

HostObject* constructedObject(yxArray_tag* constructed)
{
    if (constructed == nullptr || constructed->classId != yx::Object || constructed->objects.size() != 1) {
        return nullptr;
    }
    return constructed->objects.front();
}

} // namespace

yxArray_tag* BindingRegistry::announce(void* native, InternedName className, bool& isNew)
{
    detail::HostEntry const inHost;
    isNew = false;
    if (native == nullptr) {
        return omCreateOBELEmpty(className);
    }
    // The binding's place first, then the array with its new object, then the
    // binding itself: a failure on the way takes the place back, and the
    // array's count on the object was its only hold.
    static qd::zero::testing::FailurePoint const failure("BindingRegistry::record");
    failure.hit();
    auto& map = bindings();
    auto const [place, added] = map.try_emplace(native, nullptr);
    if (!added) {
        // An existing binding keeps its class: the array is named after the bound object, and the
        // className passed in is not used.
        return om::detail::makeObjectArray(place->second->className(), {place->second});
    }
    try {
        struct Held {
            HostObject* object;
            explicit Held(HostObject* object) noexcept : object(object) { HostObject::retain(object); }
            ~Held() { HostObject::release(object); }
        } const held(new HostObject(className));
        yxArray_tag* array = om::detail::makeObjectArray(className, {held.object});
        // Binding waits until the array exists. Were making the array to throw, the object would
        // go away still unbound, and the catch block would remove the null entry.
        held.object->bind(native, className);
        place->second = held.object;
        isNew = true;
        return array;
    } catch (...) {
        map.erase(place);
        throw;
    }
}

bool BindingRegistry::announceForConstructor(void* native, InternedName className, yxArray_tag* constructed, bool)
{
    detail::HostEntry const inHost;
    HostObject* object = constructedObject(constructed);
    // An object that already has a native one is refused, since binding it again would leave two
    // map entries pointing at it.
    if (native == nullptr || object == nullptr || object->native() != nullptr) {
        return false;
    }
    auto& map = bindings();
    if (!map.emplace(native, object).second) {
        return false;
    }
    object->bind(native, className);
    return true;
}

bool BindingRegistry::remove(void* native)
{
    detail::HostEntry const inHost;
    auto& map = bindings();
    auto const found = map.find(native);
    if (found == map.end()) {
        return false;
    }
    // Unbinding comes first because erasing invalidates the iterator that leads to the object.
    found->second->unbind();
    map.erase(found);
    return true;
}

void BindingRegistry::forget(HostObject* object) noexcept
{
    if (object->native() == nullptr) {
        return;
    }
    auto& map = bindings();
    auto const found = map.find(object->native());
    // Erases the entry when it belongs to this very object; an entry naming another object under
    // the same address stays.
    if (found != map.end() && found->second == object) {
        map.erase(found);
    }
}

std::size_t BindingRegistry::size() noexcept
{
    return bindings().size();
}

} // namespace obel::factory::basic
