#pragma once
// The handle every element class derives: one counted pointer to the
// element's implementation object, and the operations all classes share.

#include "model/pattern/Creation.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"

#include <boost/uuid/uuid.hpp>

namespace vel::pattern {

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
        if (auto const* impl = ModelElement::getImpl()) {
            impl->addRef();
        }
    }
    void removeRef() const noexcept
    {
        if (auto const* impl = ModelElement::getImpl()) {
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
