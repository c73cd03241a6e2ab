#include "qd/zero/Builder.hpp"

#include "qd/zero/ModelElementImpl.hpp"

#include <algorithm>

namespace qd::zero {

using Orchestrator = ModelElement::Builder::Orchestrator;

Orchestrator::~Orchestrator()
{
    for (Builder* builder : m_builders) {
        builder->orchestrator = nullptr;
    }
    for (auto const& [builder, element] : m_created) {
        unlink(element);
    }
}

void Orchestrator::addBuilder(Builder& builder)
{
    if (builder.orchestrator == this) {
        return;
    }
    m_builders.reserve(m_builders.size() + 1);
    if (builder.orchestrator) {
        builder.orchestrator->detach(builder);
    }
    m_builders.push_back(&builder);
    builder.orchestrator = this;
}

ModelElement Orchestrator::getCreatedElement(Builder const& builder) const
{
    auto found = m_created.find(&builder);
    return found == m_created.end() ? ModelElement() : found->second;
}

void Orchestrator::recordCreated(Builder const& builder, ModelElement const& element)
{
    ModelElement& slot = m_created[&builder];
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
    std::erase(m_builders, &builder);
    auto found = m_created.find(&builder);
    if (found != m_created.end()) {
        unlink(found->second);
        m_created.erase(found);
    }
    builder.orchestrator = nullptr;
}

void Orchestrator::forgetElement(ModelElementImpl const& element) noexcept
{
    std::erase_if(m_created, [&](auto const& entry) { return entry.second.getImpl() == &element; });
}

void Orchestrator::unlink(ModelElement const& element) noexcept
{
    if (!element.isNull() && element->m_orchestrator == this) {
        element->m_orchestrator = nullptr;
    }
}

} // namespace qd::zero
