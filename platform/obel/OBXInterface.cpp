/*
 * Counts the holders of a host object and resolves its native pointer. The count starts at zero,
 * so each release must answer an earlier retain. Lookups are checked against the class the native
 * object was bound under, not the class the host object was created with.
 */
#include "obel/OBXInterface.hpp"

#include "obel/OBXClass.hpp"
#include "obel/OBXClassInfo.hpp"
#include "obel/HostThread.hpp"
#include "obel/factory/basic/BindingRegistry.hpp"

#include <memory>

namespace obel {

OBXInterface::~OBXInterface() = default;

void* OBXInterface::getNativeObject(InternedName) const
{
    return nullptr;
}

void HostObject::bind(void* native, InternedName boundAs) noexcept
{
    m_native = native;
    m_boundAs = boundAs;
}

void HostObject::unbind() noexcept
{
    m_native = nullptr;
    m_boundAs = InternedName();
}

void* HostObject::getNativeObject(InternedName className) const
{
    if (m_native == nullptr || !classConformsTo(m_boundAs, className)) {
        return nullptr;
    }
    return m_native;
}

void HostObject::retain(HostObject* object) noexcept
{
    ++object->m_holders;
}

void HostObject::release(HostObject* object)
{
    detail::HostEntry const inHost;
    if (--object->m_holders != 0) {
        return;
    }
    struct Delete {
        void operator()(HostObject* gone) const noexcept
        {
            factory::basic::BindingRegistry::forget(gone);
            delete gone;
        }
    };
    // Armed before the native object is handed back, so an exception from releaseInstance still
    // forgets and deletes the host object.
    std::unique_ptr<HostObject, Delete> const going(object);
    if (object->m_native != nullptr) {
        if (OBXClass* hostClass = OBXClass::getClass(object->m_boundAs)) {
            hostClass->getInfo()->releaseInstance(object->m_native);
        }
    }
}

} // namespace obel
