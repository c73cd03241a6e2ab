#pragma once
// The builder of every element class: the framework's builder part (bit set,
// orchestrator) joined with the class's BuilderImpl (one field per property).

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/PropertyList.hpp"

#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"

#include <memory>

namespace vel::pattern {

// The index of the own property `property` after its descriptor took `value`,
// or -1 (nothing stored) for a foreign property or one not taken from a Value.
template <class List, class BuilderImplT>
int doSetOrAdd(BuilderImplT& values, qd::zero::meta::Property const& property, qd::zero::Value const& value)
{
    int index = -1;
    List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::take(values, value); }) {
            P::take(values, value);
            index = static_cast<int>(P::index);
            return true;
        } else {
            return false;
        }
    });
    return index;
}

// The same for a child builder; the caller keeps it unless it was taken.
template <class List, class BuilderImplT>
int doSetOrAdd(BuilderImplT& values, qd::zero::meta::Property const& property,
               std::unique_ptr<qd::zero::ModelElement::Builder>& child)
{
    int index = -1;
    List::forProperty(property, [&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::takeChild(values, child); }) {
            if (!P::takeChild(values, child)) {
                return false;
            }
            index = static_cast<int>(P::index);
            return true;
        } else {
            return false;
        }
    });
    return index;
}

// A new element from `values`, reported created and given its contained
// children unless `skipNotification`.
template <class ImplT>
qd::zero::ModelElement makeFromBuilder(typename ImplT::BuilderImpl& values, bool skipNotification,
                                       boost::uuids::uuid const& id)
{
    typename ImplT::Handle element(new ImplT(values, id));
    if (!skipNotification) {
        element->notifyCreated();
        element->cascadeCreation(values);
    }
    return element;
}

// Under an orchestrator, the element it already made for this builder (when
// still alive), else a new one; the orchestrator is not committed here.
// Without one, a local orchestrator is attached for the creation and committed.
template <class ImplT>
qd::zero::ModelElement createFromBuilder(qd::zero::ModelElement::Builder& builder,
                                         typename ImplT::BuilderImpl& values, bool skipNotification,
                                         boost::uuids::uuid const& id)
{
    if (qd::zero::ModelElement::Builder::Orchestrator* orchestrator = builder.orchestrator) {
        if (qd::zero::ModelElement existing = orchestrator->getCreatedElement(builder)) {
            return existing;
        }
        return makeFromBuilder<ImplT>(values, skipNotification, id);
    }
    qd::zero::ModelElement::Builder::Orchestrator local;
    local.addBuilder(builder);
    qd::zero::ModelElement element = makeFromBuilder<ImplT>(values, skipNotification, id);
    local.commit();
    return element;
}

// vel::X::Impl::BuilderBase<vel::X::Builder>: the framework part first (it
// holds N + 1 property bits), then the BuilderImpl with a back reference to it.
template <class ImplT, class FinalBuilder>
class BuilderBase : public qd::zero::ModelElement::Builder, public ImplT::BuilderImpl {
public:
    using FrameworkBuilder = qd::zero::ModelElement::Builder;

    // The back reference is taken once the framework part is built; no member
    // of this class may be called before then.
    BuilderBase()
        : FrameworkBuilder(ImplT::propertyCount + 1), ImplT::BuilderImpl(static_cast<FrameworkBuilder&>(*this))
    {
    }
    explicit BuilderBase(qd::zero::Model const& model)
        : FrameworkBuilder(model, ImplT::propertyCount + 1), ImplT::BuilderImpl(static_cast<FrameworkBuilder&>(*this))
    {
    }

    // An own property takes the value and gets its bit; anything else goes to the framework.
    void setOrAdd(qd::zero::meta::Property const& property, qd::zero::Value const& value) override
    {
        int const index = this->doSetOrAdd(property, value);
        if (index < 0) {
            FrameworkBuilder::setOrAdd(property, value);
        } else {
            this->bits.set(static_cast<std::size_t>(index));
        }
    }

    void setOrAdd(qd::zero::meta::Property const& property, std::unique_ptr<FrameworkBuilder>& child) override
    {
        int const index = this->doSetOrAdd(property, child);
        if (index < 0) {
            FrameworkBuilder::setOrAdd(property, child);
        } else {
            this->bits.set(static_cast<std::size_t>(index));
        }
    }

    qd::zero::ModelElement doCreate(bool skipNotification, boost::uuids::uuid const& id) override
    {
        return createFromBuilder<ImplT>(*this, *this, skipNotification, id);
    }
};

} // namespace vel::pattern
