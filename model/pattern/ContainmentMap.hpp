#pragma once
// A containment map: an owned ElementMap of Target keyed by one of its text
// properties (KeyGetter, a member function of Target::Impl). Its members are
// created from child builders after the owner is reported created, destroyed
// with it, and stay unique by key.

#include "model/pattern/BuilderBits.hpp"
#include "model/pattern/CollectionProperty.hpp"
#include "model/pattern/Transactions.hpp"

#include "collections/map/ElementMap.hpp"
#include "qd/zero/Builder.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/meta/Class.hpp"
#include "values/messages/Qd0Messages.hpp"
#include "values/messages/ReportException.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vel::pattern {

template <class Target, std::size_t Index, auto MetaMember, auto ImplField, auto StorageField, auto BuilderField,
          auto KeyGetter>
struct ContainmentMap
    : CollectionProperty<ContainmentMap<Target, Index, MetaMember, ImplField, StorageField, BuilderField, KeyGetter>,
                         qd::zero::ElementMap<std::u16string, Target>, Index, MetaMember, ImplField, StorageField,
                         BuilderField> {
    using Base = CollectionProperty<ContainmentMap, qd::zero::ElementMap<std::u16string, Target>, Index, MetaMember,
                                    ImplField, StorageField, BuilderField>;
    using typename Base::Collection;
    using Base::collection;
    using Base::meta;

    static constexpr BuildPhase buildPhase = BuildPhase::Contained;

    // The key is a copy of the member's key property at the time it is stored.
    static std::unique_ptr<Collection> makeCollection(qd::zero::ModelElementImpl* owner)
    {
        return std::make_unique<Collection>(qd::zero::ModelElement::CollectionPrivateTag(),
                                            typename Collection::KeyGetter(std::mem_fn(KeyGetter)), owner,
                                            meta().getImpl(), nullptr);
    }

    // "CannotModifyProxy" on a proxy element, although this is a read; then,
    // unless the model suspends proxy resolution, every proxy it can resolve.
    template <class ImplT>
    static Collection& get(ImplT const& impl)
    {
        refuseProxy(impl);
        Collection& map = collection(impl);
        if (!impl.owningModel || impl.owningModel->proxyResolutionSuspended <= 0) {
            map.resolveAll();
        }
        return map;
    }

    // Equal keys and the same member.
    static bool sameSingle(Collection const& old, Collection const& current)
    {
        return old.begin()->first == current.begin()->first &&
               old.begin()->second.getImpl() == current.begin()->second.getImpl();
    }

    // A child builder of Target's class (or a subclass) is taken; the caller keeps any other.
    template <class BuilderImplT>
    static bool takeChild(BuilderImplT& values, std::unique_ptr<qd::zero::ModelElement::Builder>& child)
    {
        if (!child) {
            return false;
        }
        qd::zero::meta::Class const type = child->getMetaClass();
        if (type.isNull() || !type->conformsTo(Target::metaClass())) {
            return false;
        }
        (values.*BuilderField).push_back(std::move(child));
        return true;
    }

    // The children in order, each bound to the owner's model first (one bound to
    // another model is refused before any child is made), created under the
    // owner's orchestrator with an identifier of the framework's choice, and
    // stored with "UniquenessConstraint" for a taken key. Children made before
    // a failure stay.
    template <class ImplT, class BuilderImplT>
    static void cascade(ImplT& impl, BuilderImplT& values)
    {
        if (!isRecorded(values.frameworkPart(), Index)) {
            return;
        }
        qd::zero::Model const model = impl.getModel();
        for (auto const& child : values.*BuilderField) {
            qd::zero::Model const& bound = child->getModel();
            if (bound && bound.getImpl() != model.getImpl()) {
                qd::zero::reportException(qd0::messages::CannotCreateCrossModelAssociation());
            }
        }
        Collection& map = collection(impl);
        for (auto const& child : values.*BuilderField) {
            child->setModel(model);
            if (qd::zero::ModelElement::Builder::Orchestrator* orchestrator = values.frameworkPart().orchestrator) {
                orchestrator->addBuilder(*child);
            }
            Target const member = qd::zero::handleCast<Target>(child->create(boost::uuids::uuid{}));
            map.insert(member, qd::zero::CollisionResolution::REJECT);
        }
    }

    // Each member that is no proxy is destroyed with the owner; then the map is
    // emptied, its proxy table too, so that no later resolution puts a live
    // member into a dead owner.
    template <class ImplT>
    static void destroyMembers(ImplT& impl, bool recursive, bool keepProxies)
    {
        Collection& map = collection(impl);
        std::vector<qd::zero::ModelElement> const members = map.getAllValuesAndProxies();
        for (qd::zero::ModelElement const& member : members) {
            if (!member.isNull() && !member->isProxy()) {
                member->destroyRecursively(recursive, false, keepProxies);
            }
        }
        impl._basicClear(&map);
        map.clearProxyTable();
    }
};

// A new member made by `builder` in the owner's model and stored under its key,
// in one transaction: nothing is made for a dead owner ("InvalidHandle", as
// the scripting layer reports a dead self), and a proxy owner or a taken key
// leaves the transaction uncommitted.
template <class P, class ImplT>
typename P::Collection::element_type createInto(ImplT& impl, qd::zero::ModelElement::Builder& builder,
                                                boost::uuids::uuid const& id)
{
    using Target = typename P::Collection::element_type;
    // Opened before the builder is given the owner's model: a dead owner is
    // refused with the caller's builder as it was.
    qd::zero::Transaction transaction = openTransaction(impl);
    builder.setModel(impl.getModel());
    Target const member = qd::zero::handleCast<Target>(builder.create(id));
    P::get(impl).insert(member, qd::zero::CollisionResolution::REJECT);
    transaction.commit();
    return member;
}

} // namespace vel::pattern
