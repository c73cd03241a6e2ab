#pragma once
// What the host hands out as an interface pointer: a host object (one element
// of an object array), or a class member seen through the class system.

#include "obel/InternedName.hpp"

#include <cstddef>

namespace obel {

class OBXInterface {
public:
    OBXInterface() = default;
    OBXInterface(OBXInterface const&) = delete;
    OBXInterface& operator=(OBXInterface const&) = delete;
    virtual ~OBXInterface();

    // The native object bound to this host object under `className` (or a
    // class that derives from it); null when it is unbound, bound under an
    // unrelated class, or not an object at all.
    virtual void* getNativeObject(InternedName className) const;
};

using OBXInterfacePtr = OBXInterface*;

// A host object of a class-system class. Object arrays that hold it count it;
// when the last one lets it go, the host gives its native object back to the
// class description (`releaseInstance`) and forgets the binding.
class HostObject final : public OBXInterface {
public:
    explicit HostObject(InternedName className) : m_className(className) {}

    InternedName className() const noexcept { return m_className; }
    void* native() const noexcept { return m_native; }
    InternedName boundAs() const noexcept { return m_boundAs; }
    void bind(void* native, InternedName boundAs) noexcept;
    void unbind() noexcept;

    void* getNativeObject(InternedName className) const override;

    static void retain(HostObject* object) noexcept;
    static void release(HostObject* object);

private:
    ~HostObject() override = default;

    InternedName m_className;
    void* m_native = nullptr;
    InternedName m_boundAs;
    std::size_t m_holders = 0;
};

} // namespace obel
