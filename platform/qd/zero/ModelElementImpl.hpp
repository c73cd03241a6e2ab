#pragma once
// The implementation object every element derives from: model membership,
// proxies, containment, change notification, reflection and destruction.
//
// Element classes override the virtual operations for their own properties
// and hand anything else to the defaults here.

#include "qd/zero/Builder.hpp"
#include "qd/zero/ElementImpl.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/PropertyBits.hpp"
#include "qd/zero/ProxyId.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace qd::zero {

class ReferenceCollection;

class ModelElementImpl : public ElementImpl {
public:
    class Storage;
    class Changes;

    // Reflective calls carry a tag; these two, compared by address, ask not to
    // resolve proxies. Any other tag is an ordinary call.
    struct ReflectionPrivateTag {
        static ReflectionPrivateTag const IN_MEMORY_ONLY;
        static ReflectionPrivateTag const NO_PROXY_RESOLVE;
        static ReflectionPrivateTag const PUBLIC_ACCESS;
    };

    static constexpr std::size_t NO_INDEX = std::numeric_limits<std::size_t>::max();
    // No change record of the element is open (m_newestRecord).
    static constexpr std::size_t NO_RECORD = std::numeric_limits<std::size_t>::max();

    // ---- model and identity -------------------------------------------------
    // A counted handle of the element's model; empty once the model is gone.
    virtual Model getModel() const;
    virtual meta::Class getMetaClass() const;

    bool isProxy() const noexcept { return m_proxyIds && m_proxyIds->proxyId.has_value(); }
    // The identity a proxy stands for; absent for an element that is no proxy.
    boost::optional<ProxyId> const& getProxyId() const noexcept
    {
        return m_proxyIds ? m_proxyIds->proxyId : noProxyId;
    }
    // The identity under which a resolved element was referenced while
    // unresolved; a proxy answers its own. An element never referenced so gets
    // one made from its identifier when `create` is set, and keeps it.
    boost::optional<ProxyId> getPersistentProxyId(bool create) const;

    // ---- notifications ------------------------------------------------------
    // Snapshots property `index` into every open transaction level before it
    // changes. Ignored while a transaction is undone and outside transactions.
    void notifyModifying(std::uint64_t index);
    // Reports the element as new to the model's open transaction.
    void notifyCreated();
    // Reports the element as destroyed to the model's open transaction.
    virtual void notifyDestroying();

    // ---- destruction --------------------------------------------------------
    // Destroys the element in a transaction of its own: leaves its container,
    // drops incoming references (unless a proxy), takes down what it owns,
    // invalidates, notifies and marks itself dead. A dead element is left alone.
    void destroy();
    // Destroys the element as part of its container's destruction, in a
    // transaction of its own like `destroy`; `keepContainer` leaves the
    // container link alone (the container is clearing itself).
    void destroyRecursively(bool recursive, bool keepContainer, bool keepProxies);

    // Raises "CannotCreateCrossModelAssociation" unless `target` may be
    // referenced from this element's model through `property`: a null target,
    // one of the same model, a proxy and one of a linked model are allowed.
    void checkCompatibleModel(ModelElementImpl const* target, meta::Property const& property) const;

    // ---- containment --------------------------------------------------------
    ModelElementImpl* getContainer() const noexcept { return m_container; }
    meta::Property const& getContainmentProperty() const noexcept { return m_containmentProperty; }
    // The property of the container that holds this element; empty when free.
    meta::Property containmentFeature() const { return m_containmentProperty; }
    // A counted handle of the container; empty when free. A container never
    // stands for another element, so there is nothing to resolve.
    ModelElement container() const { return ModelElement(m_container); }
    // The same, as stored.
    ModelElement basicContainer() const { return ModelElement(m_container); }
    // Records the container without telling anyone; a null container detaches.
    void basicSetContainer(ModelElementImpl* container, meta::Property const& property, std::size_t index);

    // ---- collection entries -------------------------------------------------
    // Called on a collection's owner as its members come and go
    // (ModelElementCollections.cpp).
    // Records this element in `element`'s end `opposite` (its inverseAdd); the
    // flag is the framework's and changes nothing here.
    void _inverseAddThis(ModelElement const& element, meta::Property const& opposite, bool flag);
    // Takes this element out of `element`'s end `opposite` (its inverseRemove);
    // the container link stays.
    void _inverseRemoveThis(ModelElement const& element, meta::Property const& opposite);
    // Makes this element `element`'s container under `property`. An element
    // contained elsewhere leaves its old container first, through that
    // container's inverseRemove. Recorded for rollback like any container change.
    void _setContainedByThis(ModelElement const& element, meta::Property const& property);
    // Whether `element`'s end `opposite` already holds this element.
    bool _inverseContainsThis(ModelElement const& element, meta::Property const& opposite) const;
    // The only way element classes reach a collection's basic operations; a
    // null collection is left alone (and holds no proxy).
    void _basicAdd(ReferenceCollection* collection, ModelElement const& element);
    void _basicRemove(ReferenceCollection* collection, ModelElement const& element);
    void _basicClear(ReferenceCollection* collection);
    // Makes `collection` hold exactly `other`'s entries, proxies included; a
    // null `other` counts as empty.
    void _basicCopyValues(ReferenceCollection* collection, ReferenceCollection const* other);
    bool _basicContainsProxyTo(ReferenceCollection* collection, ModelElement const& target);

    // ---- reflection (defaults for properties the class does not own) -------
    // No value, an Empty Value, a refusal (std::invalid_argument), no property.
    virtual bool hasPropertyValue(meta::Property const& property, ReflectionPrivateTag const& tag) const;
    virtual Value getPropertyValue(meta::Property const& property, ReflectionPrivateTag const& tag) const;
    virtual void setPropertyValue(meta::Property const& property, Value const& value, ReflectionPrivateTag const& tag);
    virtual meta::Property getPropertyByIndex(std::uint64_t index) const;

    // ---- other ends (the defaults hold nothing, so they do nothing) ---------
    virtual void inverseAdd(ModelElement const& element, meta::Property const& property);
    virtual void inverseRemove(ModelElement const& element, meta::Property const& property);
    virtual bool inverseContainsProxyTo(ModelElement const& element, meta::Property const& property) const;
    virtual void disassociateIncoming();
    virtual void convertReferencesToProxies(bool keep, boost::optional<ProxyId> const& id);
    // Drops every reference the element holds, with no notification; also run
    // when the model goes away, so that reference cycles do not outlive it.
    virtual void basicDisassociateAll();

    // ---- change storage -----------------------------------------------------
    // Owning pointers; the defaults know no property of their own.
    virtual Changes* createChanges() const;
    virtual Storage* createStorage() const;
    // Copies property `index` into `storage`; the default keeps nothing.
    virtual void copyValue(Storage* storage, std::uint64_t index) const;
    // Undoes the element's changes from `storage`; the default restores the container.
    virtual void copyStateFromStorage(Storage* storage);

    virtual void aboutToDestroy() {}
    virtual void didCreate() {}

    // The model, raw: the model owns its elements, not the other way round.
    ModelImpl* owningModel;

    // ---- framework-side construction ---------------------------------------
    // Turns the element into a proxy standing for `id`.
    void makeProxy(ProxyId const& id) { proxyIds().proxyId = id; }
    void setPersistentProxyId(boost::optional<ProxyId> id)
    {
        if (id || m_proxyIds) {
            proxyIds().persistentProxyId = std::move(id);
        }
    }

protected:
    // Both register the element in its model's index; a frozen model refuses.
    ModelElementImpl(ModelImpl* model, Uuid const& id);
    // For an element made by a builder: the builder's model, and the builder's
    // orchestrator (if any) learns which element it made.
    ModelElementImpl(ModelElement::Builder const& builder, Uuid const& id);
    // Leaves no trace in the model: a constructor that fails after the element
    // was indexed, recorded or snapshotted runs this too.
    ~ModelElementImpl() override;

    // The class's part of destruction: take down what the element owns.
    virtual void doDestroy(bool recursive, bool keepProxies);
    // Called once the element is taken down, before it is reported destroyed.
    virtual void invalidate();

private:
    friend class ModelImpl;
    friend class ModelElement::Builder::Orchestrator;

    // Snapshots the container link into every open level before it changes.
    void notifyContainerChanging();

    // The model's index holds one reference on the element from its
    // registration until no open level can bring the element back.
    void takeIndexCount() noexcept
    {
        addRef();
        m_countedByIndex = true;
    }
    // Lets go of the index's reference, when it holds one. The last reference
    // frees the element, unless the element is being freed already.
    void dropIndexCount() noexcept
    {
        if (m_countedByIndex) {
            m_countedByIndex = false;
            removeRef();
        }
    }

    // An element's proxy identities, which few elements ever have: kept out
    // of line, made on the first that is set.
    struct ProxyIds {
        boost::optional<ProxyId> proxyId;
        boost::optional<ProxyId> persistentProxyId;
    };
    static boost::optional<ProxyId> const noProxyId;
    ProxyIds& proxyIds() const
    {
        if (!m_proxyIds) {
            m_proxyIds = std::make_unique<ProxyIds>();
        }
        return *m_proxyIds;
    }

    ModelElementImpl* m_container = nullptr;
    meta::Property m_containmentProperty;
    mutable std::unique_ptr<ProxyIds> m_proxyIds;
    // The orchestrator that recorded the element while it is being built, so
    // that a construction that fails can take itself off its record.
    ModelElement::Builder::Orchestrator* m_orchestrator = nullptr;
    // The journal position of the element's change record in the innermost
    // level that has one (TransactionLevel.hpp), kept by the model.
    std::size_t m_newestRecord = NO_RECORD;
    // The open level the element was made in, by depth and serial, moved
    // outward as that level folds into its enclosing one (kept by the model).
    // No record of the element is needed there or outside: abandoning any of
    // those levels takes the element away. Stale once that level has ended.
    std::uint64_t m_birthSerial = 0;
    std::uint32_t m_birthDepth = 0;
    // Whether the model's index holds a reference on the element.
    bool m_countedByIndex = false;
};

// The framework's change record of one element within one transaction level:
// which properties changed (bit i for property index i) and the old container.
// Element classes derive it to keep the old values themselves.
class ModelElementImpl::Storage {
public:
    Storage(Uuid const& id, Model const& model, meta::Class const& metaClass, std::size_t bitCount);
    Storage(Storage const&) = delete;
    Storage& operator=(Storage const&) = delete;
    virtual ~Storage();

    // Records the container the element had before its first container change.
    virtual void setOldContainer(ModelElementImpl* container, meta::Property const& property);
    // Clears the record of everything that ended where it started; the
    // default checks the container.
    virtual void revertUnchanged(ModelElementImpl& element);
    // The old value of `property`; the default has none (an Empty Value).
    virtual Value getOldValue(meta::Property const& property, ReflectionPrivateTag const& tag) const;

    // Whether anything is still recorded as changed.
    bool hasChanges() const noexcept { return bits.any() || containerRecorded; }

    // Lets go of every old value so that the model can keep the record for
    // another element of the same class, with the bit set's room kept; false
    // (nothing cleared) when the class cannot answer for all its fields, as
    // this base cannot for a derived one's. Classes that can override it.
    virtual bool clearForReuse() noexcept;
    // The framework's part of clearForReuse: no bit set, no old container.
    void clearFrameworkRecord() noexcept;

    Uuid id;
    Model model;
    meta::Class metaClass;
    PropertyBits bits;
    bool containerRecorded = false;
    ModelElement oldContainer;
    meta::Property oldContainmentProperty;
};

// A summary of an element's changes: its identity, class and property count.
class ModelElementImpl::Changes {
public:
    Changes(Uuid const& id, Model const& model, meta::Class const& metaClass, std::size_t propertyCount);
    Changes(Changes const&) = delete;
    Changes& operator=(Changes const&) = delete;
    virtual ~Changes();

    Uuid id;
    Model model;
    meta::Class metaClass;
    std::size_t propertyCount;
};

} // namespace qd::zero
