#include "qd/zero/Model.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/SpareRecords.hpp"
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
    static testing::FailurePoint const failure("Model::Freezer::thaw");
    failure.hit();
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
    // which would otherwise outlive the container. Held here meanwhile, so
    // that none is freed while the index is walked.
    std::vector<ModelElement> indexed;
    indexed.reserve(m_index.size());
    m_index.forEach([&](ModelElementImpl* element) { indexed.emplace_back(element); });
    for (ModelElement const& element : indexed) {
        element->basicDisassociateAll();
        element->owningModel = nullptr;
        element->m_container = nullptr;
        element->m_containmentProperty = meta::Property();
    }
    for (ModelElement const& element : indexed) {
        element->dropIndexCount();
    }
    m_index.clear();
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
    static testing::FailurePoint const failure("Model::findElement");
    failure.hit();
    // The newest live element of the identifier, else (when asked) the newest of all.
    ModelElementImpl* newestLive = nullptr;
    ModelElementImpl* newest = nullptr;
    m_index.forEachWithId(id, [&](ModelElementImpl* element) {
        newest = element;
        if (element->alive) {
            newestLive = element;
        }
    });
    if (newestLive) {
        return ModelElement(newestLive);
    }
    if (behavior == Model::FindBehavior::IncludeDestroyed && newest) {
        return ModelElement(newest);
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
    return m_index.size();
}

void ModelImpl::shareLiveElementsForever(bool (*chosen)(ModelElementImpl const& element)) noexcept
{
    // What an open transaction made may still be taken away, and must then
    // be freed: only a model at rest shares its elements.
    if (m_depth != 0) {
        return;
    }
    m_index.forEach([&](ModelElementImpl* element) {
        if (element->alive && chosen(*element)) {
            element->shareForever();
        }
    });
}

// ---------------------------------------------------------------- element side

void ModelImpl::registerElement(ModelElementImpl& element)
{
    static testing::FailurePoint const failure("Model::registerElement");
    failure.hit();
    if (isFrozen()) {
        throw std::logic_error("cannot create an element in a frozen model");
    }
    // Made inside a transaction, the element is that level's: abandoning it
    // takes the element away again.
    std::vector<detail::TransactionLevel::Birth>* const births = m_depth != 0 ? &innermost().created : nullptr;
    // Room first, while a failure still changes nothing: once the element is
    // indexed, nothing below can fail.
    if (births) {
        detail::reserveForMore(*births, 1);
    }
    m_index.reserveOneMore();
    m_index.insert(element);
    // From here the index counts the element, so that the class's own
    // constructor may hand out and drop handles to it without freeing it.
    element.takeIndexCount();
    if (births) {
        births->push_back({ModelElement(&element), false});
        element.m_birthDepth = static_cast<std::uint32_t>(m_depth);
        element.m_birthSerial = innermost().serial;
    }
}

std::size_t ModelImpl::birthDepth(ModelElementImpl const& element) const noexcept
{
    std::size_t const depth = element.m_birthDepth;
    return depth != 0 && depth <= m_depth && m_levels[depth - 1]->serial == element.m_birthSerial ? depth : 0;
}

inline bool ModelImpl::needsRecord(ModelElementImpl const& element) const noexcept
{
    // The innermost level made the element exactly when birthDepth would
    // say so: its depth is the element's and its serial too.
    return m_depth != 0 && (element.m_birthDepth != m_depth || innermost().serial != element.m_birthSerial);
}

bool ModelImpl::madeInInnermostLevel(ModelElementImpl const& element) const noexcept
{
    return m_depth != 0 && !needsRecord(element);
}

void ModelImpl::recordCreated(ModelElementImpl& element)
{
    if (m_depth == 0) {
        return;
    }
    for (std::size_t depth = m_depth; depth-- > 0;) {
        if (detail::TransactionLevel::Birth* birth = m_levels[depth]->findBirth(element)) {
            birth->notified = true;
            return;
        }
    }
    // Made outside, reported inside: the report belongs to this transaction.
    innermost().created.push_back({ModelElement(&element), true});
}

void ModelImpl::recordDestroyed(ModelElementImpl& element)
{
    if (m_depth != 0) {
        innermost().destroyed.emplace_back(&element);
    }
}

void ModelImpl::recordModifying(ModelElementImpl& element, std::uint64_t index)
{
    if (!needsRecord(element)) {
        return;
    }
    // One snapshot serves every open level that has not seen the property
    // change: the newest record takes it, and each older one that lacks it
    // (an older one that has it means all older still have it). A failure
    // part-way leaves only snapshots of the unchanged value.
    for (std::size_t at = innermostRecordOf(element); at != detail::ChangeRecord::NONE; at = m_records[at].older) {
        ModelElementImpl::Storage& storage = *m_records[at].storage;
        if (index >= storage.bits.size()) {
            storage.bits.resize(index + 1);
        }
        if (storage.bits.test(index)) {
            break;
        }
        element.copyValue(&storage, index);
        storage.bits.set(index);
    }
}

void ModelImpl::recordContainerChanging(ModelElementImpl& element)
{
    if (!needsRecord(element)) {
        return;
    }
    for (std::size_t at = innermostRecordOf(element); at != detail::ChangeRecord::NONE; at = m_records[at].older) {
        ModelElementImpl::Storage& storage = *m_records[at].storage;
        if (storage.containerRecorded) {
            break;
        }
        storage.setOldContainer(element.m_container, element.m_containmentProperty);
        storage.containerRecorded = true;
    }
}

void ModelImpl::releaseDestroyed(std::vector<ModelElement> const& destroyed) noexcept
{
    // The caller still holds each of them, so none is freed here.
    for (ModelElement const& element : destroyed) {
        if (!element->alive) {
            element->dropIndexCount();
        }
    }
}

void ModelImpl::purge(ModelElementImpl const& element) noexcept
{
    auto& self = const_cast<ModelElementImpl&>(element);
    m_index.erase(element);
    // Its records stay as empty slots, so that the positions of the others hold.
    for (std::size_t at = self.m_newestRecord; at != detail::ChangeRecord::NONE;) {
        detail::ChangeRecord& record = m_records[at];
        at = record.older;
        record.element = nullptr;
        record.storage.reset();
    }
    self.m_newestRecord = ModelElementImpl::NO_RECORD;
    for (std::size_t depth = 0; depth < m_depth; ++depth) {
        m_levels[depth]->purge(element);
    }
    // Without effect while the element is being freed; otherwise the caller
    // holds it (forget).
    self.dropIndexCount();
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
