#pragma once
// How an element comes into being: the static create (defaults, one
// transaction) and the constructor from a builder; and the first step of its
// destruction.

#include "model/pattern/PropertyList.hpp"

#include "qd/zero/ElementImpl.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <atomic>

namespace vel::pattern {

// A new element with its initial values, created and reported in one
// transaction. Should anything fail, the transaction ends uncommitted.
template <class HandleT>
HandleT createElement(qd::zero::Model const& model, boost::uuids::uuid const& id)
{
    if (!model) {
        qd::zero::reportException(qd0::messages::CannotCreateWithoutModel());
    }
    qd::zero::Transaction transaction = model->beginTransaction(false);
    HandleT element(new typename HandleT::Impl(model, id));
    element->notifyCreated();
    transaction.commit();
    return element;
}

template <BuildPhase Phase, class List, class ImplT, class BuilderImplT>
void buildPhase(ImplT& impl, BuilderImplT const& values)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (P::buildPhase == Phase) {
            P::build(impl, values);
        }
    });
}

// The constructor's body from a builder: the recorded values (initial ones
// where no bit is set), then each recorded reference through its public
// setter, then the lists. Contained children come later, after the creation
// is reported (cascadeCreation).
template <class List, class ImplT, class BuilderImplT>
void buildFrom(ImplT& impl, BuilderImplT const& values)
{
    buildPhase<BuildPhase::Values, List>(impl, values);
    buildPhase<BuildPhase::SingleReferences, List>(impl, values);
    buildPhase<BuildPhase::ReferenceLists, List>(impl, values);
    buildPhase<BuildPhase::IntegerList, List>(impl, values);
}

// Creates the contained children a builder holds, after the element's own
// creation is reported. Nothing for a class without containment.
template <class List, class ImplT, class BuilderImplT>
void cascadeCreation(ImplT& impl, BuilderImplT& values)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::cascade(impl, values); }) {
            P::cascade(impl, values);
        }
    });
}

// The collections an element owns, made by both constructors in field order.
// Should one fail, the members made already go with the half-built object, in
// reverse order; the destructor lets them go the same way, after its first act.
template <class List, class ImplT>
void createCollections(ImplT& impl)
{
    List::forEach([&](auto p) {
        using P = typename decltype(p)::type;
        if constexpr (requires { P::create(impl); }) {
            P::create(impl);
        }
    });
}

// The first act of every destructor, before any member is released: the
// count can then never climb back to zero while members let go.
inline void markDeleting(qd::zero::ElementImpl& element) noexcept
{
    element.refCount.store(qd::zero::ElementImpl::REFCOUNT_DELETING, std::memory_order_seq_cst);
}

// A new handle on `impl` (reference taken).
template <class HandleT, class ImplT>
HandleT handleOf(ImplT const& impl) noexcept
{
    return HandleT(const_cast<ImplT*>(&impl));
}

} // namespace vel::pattern
