#pragma once
// A single reference to an element of class Target: its descriptor, its
// resolving getter, its basic and notifying setters and its answers to the
// framework's inverse-end calls. No property of the package has an opposite
// end, so no other element is ever touched.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/FieldProperty.hpp"
#include "model/pattern/PropertyList.hpp"
#include "model/pattern/ProxyGuard.hpp"
#include "model/pattern/Transactions.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/meta/Class.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"
#include "values/value/ValueHelpers.hpp"

#include <cstddef>

namespace vel::pattern {

// The stored handle of reference P. The getters that resolve proxies rewrite
// it although they are const: what they store stands for the same target.
template <class P, class ImplT>
typename P::Target& storedReference(ImplT const& impl) noexcept
{
    return const_cast<ImplT&>(impl).*P::implField;
}

// `element` as a handle of Target; an element of another class is refused.
template <class Target>
Target asTarget(qd::zero::ModelElement const& element)
{
    Target typed = qd::zero::handleCast<Target>(element);
    if (!element.isNull() && typed.isNull()) {
        qd::zero::reportException(qd0::messages::CannotAddIncompatibleTypes(
            element->getMetaClass()->getQualifiedName(), Target::metaClass()->getQualifiedName()));
    }
    return typed;
}

// Stores `target` (reference taken, the old one released); no check, no notification.
template <class P, class ImplT>
void basicSetReference(ImplT& impl, typename P::Target const& target)
{
    impl.*P::implField = target;
}

// The current target. A dead target of this element's model is returned as it
// is; one of another model is forgotten. A live proxy is resolved through the
// model and replaced by what it resolves to, when that is a live element that
// is no proxy itself; otherwise the proxy is returned.
template <class P, class ImplT>
typename P::Target resolveReference(ImplT const& impl)
{
    using Target = typename P::Target;
    Target& stored = storedReference<P>(impl);
    qd::zero::ModelElementImpl const* target = stored.getImpl();
    if (!target) {
        return Target();
    }
    if (!target->alive) {
        if (target->owningModel == impl.owningModel) {
            return stored;
        }
        stored.reset();
        return Target();
    }
    if (target->isProxy()) {
        if (qd::zero::Model model = impl.getModel()) {
            Target resolved = qd::zero::handleCast<Target>(model->resolveProxy(impl, stored));
            if (resolved && !resolved->isProxy()) {
                stored = resolved;
            }
        }
    }
    return stored;
}

// The notifying store of a setter whose proxy check has passed: nothing
// happens when `current` is already `target`; otherwise the framework checks
// that `target` may be referenced from this model (before any transaction),
// and one transaction notifies and then stores.
template <class P, class ImplT>
void replaceReference(ImplT& impl, typename P::Target const& target, typename P::Target const& current)
{
    if (current.getImpl() == target.getImpl()) {
        return;
    }
    impl.checkCompatibleModel(target.getImpl(), P::meta());
    qd::zero::Transaction transaction = openTransaction(impl);
    impl.notifyModifying(P::index);
    basicSetReference<P>(impl, target);
    transaction.commit();
}

// The public setter: compares with the resolved current target.
template <class P, class ImplT>
void setReference(ImplT& impl, typename P::Target const& target)
{
    refuseProxy(impl);
    replaceReference<P>(impl, target, resolveReference<P>(impl));
}

template <class TargetT, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField,
          auto Setter>
struct SingleReference : FieldProperty<Index, MetaMember, ImplField, StorageField, BuilderField> {
    using FieldProperty<Index, MetaMember, ImplField, StorageField, BuilderField>::meta;
    using Target = TargetT;
    using Tag = qd::zero::ModelElementImpl::ReflectionPrivateTag;

    static constexpr BuildPhase buildPhase = BuildPhase::SingleReferences;

    // Non-empty and alive, without resolution: a live proxy counts.
    template <class ImplT>
    static bool has(ImplT const& impl) noexcept
    {
        return static_cast<bool>(impl.*ImplField);
    }

    template <class ImplT>
    static qd::zero::Value read(ImplT const& impl, Tag const& tag)
    {
        return qd::zero::Value::createElementValue(meta(),
                                                   isNoResolveTag(tag) ? impl.*ImplField : resolveReference<SingleReference>(impl));
    }

    template <class ImplT>
    static void write(ImplT& impl, qd::zero::Value const& value, Tag const& tag)
    {
        Target const target = value.getValue<Target>();
        Target const stored = impl.*ImplField;
        if (isNoResolveTag(tag) && target && !target->isProxy() && stored && stored->isProxy()) {
            // Compared with the unresolved proxy, so that nothing is resolved;
            // the proxy stays stored until every check has passed and the change
            // is notified, so a refused change keeps it, and an undo brings it back.
            refuseProxy(impl);
            replaceReference<SingleReference>(impl, target, stored);
            return;
        }
        (impl.*Setter)(target);
    }

    // The same element stored, without resolution.
    template <class ImplT, class StorageT>
    static bool unchanged(ImplT const& impl, StorageT const& storage)
    {
        return (storage.*StorageField).getImpl() == (impl.*ImplField).getImpl();
    }

    template <class StorageT>
    static qd::zero::Value oldValue(StorageT const& storage)
    {
        return qd::zero::Value::createElementValue(meta(), storage.*StorageField);
    }

    template <class BuilderImplT>
    static bool take(BuilderImplT& values, qd::zero::Value const& value)
    {
        values.*BuilderField = value.getValue<Target>();
        return true;
    }

    // Through the full setter: proxy check, model check and a notified change
    // of its own; setting an empty handle over the empty reference does nothing.
    template <class ImplT, class BuilderImplT>
    static void build(ImplT& impl, BuilderImplT const& values)
    {
        if (isRecorded(values.frameworkPart(), Index)) {
            (impl.*Setter)(values.*BuilderField);
        }
    }

    template <class ImplT>
    static void inverseAdd(ImplT& impl, qd::zero::ModelElement const& element)
    {
        Target const target = asTarget<Target>(element);
        impl.notifyModifying(Index);
        basicSetReference<SingleReference>(impl, target);
    }

    // Clears the reference whichever element is named.
    template <class ImplT>
    static void inverseRemove(ImplT& impl, qd::zero::ModelElement const&)
    {
        impl.notifyModifying(Index);
        basicSetReference<SingleReference>(impl, Target());
    }

    // Whether the reference holds `element`, or a proxy that the model can
    // tell stands for it (the proxy is then replaced by the element).
    template <class ImplT>
    static bool inverseContainsProxyTo(ImplT const& impl, qd::zero::ModelElement const& element)
    {
        Target& stored = storedReference<SingleReference>(impl);
        if (!element.isNull() && stored.getImpl() == element.getImpl()) {
            return true;
        }
        if (!stored || !stored->isProxy() || element.isNull()) {
            return false;
        }
        qd::zero::Model model = impl.getModel();
        if (!model || model->peekResolveProxy(impl, stored).getImpl() != element.getImpl()) {
            return false;
        }
        Target const resolved = qd::zero::handleCast<Target>(element);
        if (resolved.isNull()) {
            return false;
        }
        stored = resolved;
        return true;
    }

    template <class ImplT>
    static void disassociateIncoming(ImplT& impl)
    {
        (impl.*Setter)(Target());
    }

    template <class ImplT>
    static void basicDisassociate(ImplT& impl)
    {
        basicSetReference<SingleReference>(impl, Target());
    }

    template <class ImplT>
    static void dropForProxies(ImplT& impl)
    {
        (impl.*ImplField).reset();
    }
};

} // namespace vel::pattern
