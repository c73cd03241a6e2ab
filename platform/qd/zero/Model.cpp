#include "qd/zero/Model.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/TransactionLevel.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <stdexcept>

namespace qd::zero {

void countedAddRef(ModelImpl const* impl) noexcept
{
    impl->addRef();
}

void countedRelease(ModelImpl const* impl) noexcept
{
    impl->removeRef();
}

Model Model::create()
{
    return Model(new ModelImpl());
}

// ---------------------------------------------------------------- freezing

Model::Freezer::Freezer(Model model) : m_model(std::move(model))
{
    ++m_model->m_freezers;
}

Model::Freezer::~Freezer()
{
    --m_model->m_freezers;
}

Model::Thawer Model::Freezer::thaw()
{
    testing::failurePoint("Model::Freezer::thaw");
    ++m_model->m_thaws;
    return Thawer(m_model);
}

bool Model::Freezer::isFrozen() const noexcept
{
    return m_model->isFrozen();
}

Model::Thawer::Thawer(Thawer&& other) noexcept : m_model(std::move(other.m_model)) {}

Model::Thawer::~Thawer()
{
    if (m_model) {
        --m_model->m_thaws;
    }
}

// ---------------------------------------------------------------- model

ModelImpl::ModelImpl() = default;

ModelImpl::~ModelImpl()
{
    // Elements may hold counted references to each other; have them let go
    // first so that every one of them is freed with the index below. Those
    // held elsewhere live on without a model and without a container link,
    // which would otherwise outlive the container.
    for (auto& [id, elements] : m_index) {
        for (auto& element : elements) {
            element->basicDisassociateAll();
            element->owningModel = nullptr;
            element->m_container = nullptr;
            element->m_containmentProperty = meta::Property();
        }
    }
    for (ModelImpl* peer : m_linked) {
        peer->m_linked.erase(this);
    }
}

void ModelImpl::removeRef() const noexcept
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

ModelElement ModelImpl::findElement(Uuid const& id, Model::FindBehavior behavior) const
{
    testing::failurePoint("Model::findElement");
    auto found = m_index.find(id);
    if (found == m_index.end()) {
        return {};
    }
    auto const& elements = found->second;
    auto live = std::find_if(elements.rbegin(), elements.rend(), [](ModelElement const& e) { return e->alive; });
    if (live != elements.rend()) {
        return *live;
    }
    if (behavior == Model::FindBehavior::IncludeDestroyed && !elements.empty()) {
        return elements.back();
    }
    return {};
}

ModelElement ModelImpl::adopt(ModelElementImpl* fresh)
{
    ModelElement element(fresh);
    if (fresh->owningModel != this) {
        throw std::logic_error("adopt of an element constructed for another model");
    }
    fresh->notifyCreated();
    return element;
}

std::size_t ModelImpl::elementCount() const noexcept
{
    std::size_t count = 0;
    for (auto const& [id, elements] : m_index) {
        count += elements.size();
    }
    return count;
}

// ---------------------------------------------------------------- element side

void ModelImpl::registerElement(ModelElementImpl& element)
{
    testing::failurePoint("Model::registerElement");
    if (isFrozen()) {
        throw std::logic_error("cannot create an element in a frozen model");
    }
    auto [slot, inserted] = m_index.try_emplace(element.uuid);
    try {
        // Room first: once the element is counted by the index, taking it out
        // again must not be needed.
        slot->second.reserve(slot->second.size() + 1);
        if (!m_levels.empty()) {
            m_levels.back()->created.reserve(m_levels.back()->created.size() + 1);
        }
    } catch (...) {
        if (slot->second.empty()) {
            m_index.erase(slot);
        }
        throw;
    }
    slot->second.emplace_back(&element);
    if (!m_levels.empty()) {
        // Made inside a transaction: abandoning it takes the element away again.
        m_levels.back()->created.push_back({ModelElement(&element), false});
    }
}

void ModelImpl::recordCreated(ModelElementImpl& element)
{
    if (m_levels.empty()) {
        return;
    }
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        if (detail::TransactionLevel::Birth* birth = (*level)->findBirth(element)) {
            birth->notified = true;
            return;
        }
    }
    // Made outside, reported inside: the report belongs to this transaction.
    m_levels.back()->created.push_back({ModelElement(&element), true});
}

void ModelImpl::recordDestroyed(ModelElementImpl& element)
{
    if (!m_levels.empty()) {
        m_levels.back()->destroyed.emplace_back(&element);
    }
}

void ModelImpl::recordModifying(ModelElementImpl& element, std::uint64_t index)
{
    // Every open level keeps the value as it was when that level first saw it
    // change; a failure part-way leaves only snapshots of unchanged values.
    for (auto& level : m_levels) {
        ModelElementImpl::Storage& storage = level->storageFor(element);
        if (index >= storage.bits.size()) {
            storage.bits.resize(index + 1);
        }
        if (!storage.bits.test(index)) {
            element.copyValue(&storage, index);
            storage.bits.set(index);
        }
    }
}

void ModelImpl::recordContainerChanging(ModelElementImpl& element)
{
    for (auto& level : m_levels) {
        ModelElementImpl::Storage& storage = level->storageFor(element);
        if (!storage.containerRecorded) {
            storage.setOldContainer(element.m_container, element.m_containmentProperty);
            storage.containerRecorded = true;
        }
    }
}

void ModelImpl::purge(ModelElementImpl const& element) noexcept
{
    auto found = m_index.find(element.uuid);
    if (found != m_index.end()) {
        std::erase_if(found->second, [&](ModelElement const& e) { return e.getImpl() == &element; });
        if (found->second.empty()) {
            m_index.erase(found);
        }
    }
    for (auto& level : m_levels) {
        level->purge(element);
    }
}

void ModelImpl::forget(ModelElementImpl& element) noexcept
{
    // The index may hold the last reference: the element is freed when this
    // handle goes, once it no longer belongs to the model.
    ModelElement keep(&element);
    element.basicDisassociateAll();
    purge(element);
    element.owningModel = nullptr;
    element.m_container = nullptr;
    element.m_containmentProperty = meta::Property();
}

} // namespace qd::zero
