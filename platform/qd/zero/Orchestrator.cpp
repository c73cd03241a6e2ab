/*
 * Ties builders to an orchestrator and remembers which element each one made. The links run both
 * ways: the list holds the builders' addresses and each builder points back, while the record of a
 * made element sits in the builder and the element points back through m_orchestrator. Adding,
 * detaching and destruction update both ends.
 */
#include "qd/zero/Builder.hpp"

#include "qd/zero/ModelElementImpl.hpp"

#include <algorithm>

namespace qd::zero {

using Orchestrator = ModelElement::Builder::Orchestrator;

Orchestrator::~Orchestrator()
{
    for (Builder* builder : m_builders) {
        builder->orchestrator = nullptr;
        dropRecordOf(*builder);
    }
}

void Orchestrator::addBuilder(Builder& builder)
{
    if (builder.orchestrator == this) {
        return;
    }
    // Room first, growing geometrically: the builder leaves its former
    // orchestrator only when it can surely be attached here.
    if (m_builders.size() == m_builders.capacity()) {
        m_builders.reserve(2 * m_builders.capacity());
    }
    if (builder.orchestrator) {
        builder.orchestrator->detach(builder);
    }
    m_builders.push_back(&builder);
    builder.orchestrator = this;
}

ModelElement Orchestrator::getCreatedElement(Builder const& builder) const
{
    return builder.orchestrator == this ? builder.m_madeUnderOrchestrator : ModelElement();
}

void Orchestrator::recordCreated(Builder const& builder, ModelElement const& element)
{
    if (builder.orchestrator != this) {
        return;
    }
    ModelElement& slot = builder.m_madeUnderOrchestrator;
    // The element recorded before must let go first, or it would still point here after the slot
    // no longer names it. A null element just empties the slot.
    unlink(slot);
    slot = element;
    if (!element.isNull()) {
        element->m_orchestrator = this;
    }
}

void Orchestrator::commit()
{
    m_committed = true;
}

void Orchestrator::detach(Builder& builder) noexcept
{
    auto const found = std::find(m_builders.begin(), m_builders.end(), &builder);
    if (found != m_builders.end()) {
        m_builders.erase(found);
    }
    dropRecordOf(builder);
    builder.orchestrator = nullptr;
}

void Orchestrator::dropRecordOf(Builder& builder) noexcept
{
    // The back pointer is reached through the handle, so it is cleared before the handle is.
    unlink(builder.m_madeUnderOrchestrator);
    builder.m_madeUnderOrchestrator = ModelElement();
}

void Orchestrator::forgetElement(ModelElementImpl const& element) noexcept
{
    for (Builder* builder : m_builders) {
        if (builder->m_madeUnderOrchestrator.getImpl() == &element) {
            builder->m_madeUnderOrchestrator = ModelElement();
        }
    }
}

void Orchestrator::unlink(ModelElement const& element) noexcept
{
    // An element since recorded by another orchestrator points there, and that link must stay.
    if (!element.isNull() && element->m_orchestrator == this) {
        element->m_orchestrator = nullptr;
    }
}

} // namespace qd::zero
