#pragma once
// The untyped element handle and the handle template every typed handle is cut from.

#include "qd/zero/CountedPtr.hpp"
#include "qd/zero/ExactCast.hpp"

namespace qd::zero {

class ModelElementImpl;
namespace meta {
class Class;
}

void countedAddRef(ModelElementImpl const* impl) noexcept;
void countedRelease(ModelElementImpl const* impl) noexcept;

// A counted reference to an element of any class. Two handles name the same
// element when they hold the same implementation object.
class ModelElement {
public:
    using Impl = ModelElementImpl;
    class Builder;
    class Constrainables;
    // Taken by the collection constructors, so that only code that knows it
    // builds collections by hand.
    struct CollectionPrivateTag {};

    constexpr ModelElement() noexcept = default;
    explicit ModelElement(Impl* impl) noexcept : m_impl(impl) {}

    Impl* getImpl() const noexcept { return m_impl.get(); }
    Impl* operator->() const noexcept { return m_impl.get(); }
    bool isNull() const noexcept { return !m_impl; }
    // A handle is usable when it names an element that is still alive.
    explicit operator bool() const noexcept;
    void reset() noexcept { m_impl.reset(); }

    // The class every element class derives from.
    static meta::Class const& metaClass();

    friend bool operator==(ModelElement const& a, ModelElement const& b) noexcept
    {
        return a.m_impl == b.m_impl;
    }

private:
    CountedPtr<Impl> m_impl;
};

// A handle whose implementation object is known to be an `ImplT`; `BaseHandle`
// is the handle of the implementation's base, so handles convert the way their
// implementations do.
template <class ImplT, class BaseHandle = ModelElement>
class ElementHandle : public BaseHandle {
public:
    using Impl = ImplT;

    constexpr ElementHandle() noexcept = default;
    explicit ElementHandle(ImplT* impl) noexcept : BaseHandle(impl) {}

    ImplT* getImpl() const noexcept { return static_cast<ImplT*>(ModelElement::getImpl()); }
    ImplT* operator->() const noexcept { return getImpl(); }
};

// The typed handle of `element` when its implementation is a `Handle::Impl`, else an empty one.
template <class Handle>
Handle handleCast(ModelElement const& element) noexcept
{
    return Handle(exactOrDynamicCast<typename Handle::Impl>(element.getImpl()));
}

} // namespace qd::zero
