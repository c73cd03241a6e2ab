#pragma once
// The handle every element class derives: one counted pointer to the
// element's implementation object, and the operations all classes share.
// Light on purpose: it declares what a caller of a handle needs; whatever
// reaches into the implementation is instantiated only where the class's full
// header (with Creation.hpp and the framework's model) is included.

#include "qd/zero/ModelElement.hpp"

#include <boost/uuid/uuid.hpp>

namespace qd::zero {
class Model;
}

namespace vel::pattern {

// Defined in model/pattern/Creation.hpp.
template <class HandleT>
HandleT createElement(qd::zero::Model const& model, boost::uuids::uuid const& id);

// What the creation into a containment map takes: a builder of the member class.
template <class Member>
struct BuilderWrapper {
    qd::zero::ModelElement::Builder& builder;
};

template <class Derived>
class ElementHandle : public qd::zero::ModelElement {
public:
    // Typed; deduced, so that a handle is declared before its Impl is defined.
    auto getImpl() const noexcept { return static_cast<typename Derived::Impl*>(ModelElement::getImpl()); }
    auto operator->() const noexcept { return getImpl(); }

    // A reference taken or given back by hand, to be paired by the caller;
    // nothing for an empty handle. removeRef may destroy the element and does
    // not clear the pointer.
    void addRef() const noexcept
    {
        if (auto const* impl = getImpl()) {
            impl->addRef();
        }
    }
    void removeRef() const noexcept
    {
        if (auto const* impl = getImpl()) {
            impl->removeRef();
        }
    }

    // A new element with its initial values.
    static Derived create(qd::zero::Model const& model, boost::uuids::uuid const& id)
    {
        return createElement<Derived>(model, id);
    }

    // An object of its own per class, zero-filled and never written.
    static boost::uuids::uuid const& Uuid() noexcept
    {
        static boost::uuids::uuid const tag{};
        return tag;
    }

protected:
    ElementHandle() noexcept = default;
    explicit ElementHandle(qd::zero::ModelElementImpl* impl) noexcept : ModelElement(impl) {}
};

} // namespace vel::pattern
