#pragma once
// The host's enumeration of values (interface pointers, in this library): a
// handle on a counted implementation object, or empty. Copies share the
// implementation; the last handle destroys it. The count is a plain integer:
// the host is single-threaded (obel/OBXClass.hpp).

#include "obel/HostAllocated.hpp"

#include <cstdint>
#include <utility>

namespace obel {

template <class T>
class EnumerationImpl {
public:
    EnumerationImpl() = default;
    EnumerationImpl(EnumerationImpl const&) = delete;
    EnumerationImpl& operator=(EnumerationImpl const&) = delete;
    virtual ~EnumerationImpl() = default;
    virtual bool hasMoreElements() const = 0;
    virtual T nextElement() = 0;

    std::int32_t count = 0;
};

template <class T>
class Enumeration : public HostAllocated {
public:
    Enumeration() noexcept = default;
    // Takes one count on `impl` (which may be null).
    explicit Enumeration(EnumerationImpl<T>* impl) noexcept : impl(impl) { retain(); }
    Enumeration(Enumeration const& other) noexcept : impl(other.impl) { retain(); }
    Enumeration& operator=(Enumeration const& other) noexcept
    {
        if (this != &other) {
            Enumeration copy(other);
            std::swap(impl, copy.impl);
        }
        return *this;
    }
    virtual ~Enumeration()
    {
        if (impl != nullptr && --impl->count == 0) {
            delete impl;
        }
    }

    bool empty() const noexcept { return impl == nullptr; }
    bool hasMoreElements() const { return impl != nullptr && impl->hasMoreElements(); }
    T nextElement() { return impl->nextElement(); }

    EnumerationImpl<T>* impl = nullptr;

private:
    void retain() noexcept
    {
        if (impl != nullptr) {
            ++impl->count;
        }
    }
};

} // namespace obel
