#pragma once
// Builders: collect the values of a new element, one bit per property index,
// then create it with all of them in one step.

#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/PropertyBits.hpp"
#include "qd/zero/Uuid.hpp"
#include "qd/zero/Value.hpp"
#include "qd/zero/meta/Handles.hpp"

#include <boost/container/small_vector.hpp>

#include <cstddef>
#include <memory>

namespace qd::zero {

class ModelElementImpl;

class ModelElement::Builder {
public:
    class Orchestrator;

    // `bitCount` is the class's property count plus one: bit i stands for property index i.
    explicit Builder(std::size_t bitCount);
    Builder(Model const& model, std::size_t bitCount);
    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;
    // Leaves the orchestrator it is attached to.
    virtual ~Builder();

    virtual meta::Class getMetaClass() const = 0;

    // Records a value (or a child builder) for a property. The defaults here
    // serve properties the class does not own: they refuse them
    // (std::invalid_argument naming the class and the property).
    virtual void setOrAdd(meta::Property const& property, Value const& value);
    virtual void setOrAdd(meta::Property const& property, std::unique_ptr<Builder>& child);

    // Creates the element in the builder's model, in a change scope of its
    // own (ChangeScope.hpp: its own transaction, or an enclosing level that
    // has changed nothing yet), so a failed creation leaves nothing behind.
    // A nil identifier is replaced by a generated one. Without a model:
    // "CannotCreateWithoutModel".
    ModelElement create(Uuid const& id);

    // Makes the element; `skipNotification` also skips creating contained children.
    virtual ModelElement doCreate(bool skipNotification, Uuid const& id) = 0;

    // An element constructed from this builder belongs to the builder's model
    // (ModelElementImpl's constructor from a builder).

    void setModel(Model const& model) { m_model = model; }
    Model const& getModel() const noexcept { return m_model; }

    PropertyBits bits;
    Orchestrator* orchestrator = nullptr;

private:
    friend class Orchestrator;

    Model m_model;
    // The element the attached orchestrator made from this builder, kept here
    // for that orchestrator (it has no table of its own): empty while none was
    // made, and dropped when the builder leaves the orchestrator.
    mutable ModelElement m_madeUnderOrchestrator;
};

// Ties a builder and its child builders to the elements made from them, so
// that asking twice for the element of one builder gives the same element.
class ModelElement::Builder::Orchestrator {
public:
    Orchestrator() = default;
    Orchestrator(Orchestrator const&) = delete;
    Orchestrator& operator=(Orchestrator const&) = delete;
    // Detaches itself from every builder still attached.
    ~Orchestrator();

    // Attaches `builder` (a builder attached elsewhere is moved here, and what
    // its former orchestrator recorded for it is dropped there).
    void addBuilder(Builder& builder);
    // The element made for `builder`, or an empty handle.
    ModelElement getCreatedElement(Builder const& builder) const;
    // Called when an element is made from an attached builder; replaces an
    // earlier one made for the same builder.
    void recordCreated(Builder const& builder, ModelElement const& element);
    // Marks the creation finished; the records stay readable.
    void commit();
    bool isCommitted() const noexcept { return m_committed; }

private:
    friend class ModelElement::Builder;
    friend class ModelElementImpl;

    // A builder that goes, or moves elsewhere, takes its record with it.
    void detach(Builder& builder) noexcept;
    // An element whose construction failed after it was recorded.
    void forgetElement(ModelElementImpl const& element) noexcept;
    // Lets go of the element recorded for `builder`, which stays attached.
    void dropRecordOf(Builder& builder) noexcept;
    void unlink(ModelElement const& element) noexcept;

    // Most creations attach one builder, a cascade one per child: a few fit
    // inline, so that a creation asks the heap for nothing here.
    boost::container::small_vector<Builder*, 4> m_builders;
    bool m_committed = false;
};

} // namespace qd::zero
