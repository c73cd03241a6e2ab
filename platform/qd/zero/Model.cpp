#include "qd/zero/Model.hpp"

#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/TransactionLevel.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <stdexcept>

namespace qd::zero {

namespace detail {

void TransactionLevel::foldInto(TransactionLevel& outer)
{
    outer.created.insert(outer.created.end(), created.begin(), created.end());
    outer.destroyed.insert(outer.destroyed.end(), destroyed.begin(), destroyed.end());
}

} // namespace detail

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

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Transaction&& other) noexcept
    : m_model(std::move(other.m_model)), m_depth(std::exchange(other.m_depth, 0)), m_serial(other.m_serial)
{
}

Transaction::~Transaction()
{
    if (isOpen()) {
        m_model->endLevel(std::exchange(m_depth, 0), false);
    }
}

bool Transaction::isOpen() const noexcept
{
    // An outer level that ended first took this one with it, and a later level
    // may sit at the same depth by now: only the serial tells them apart.
    return m_depth != 0 && m_model->isLevelOpen(m_depth, m_serial);
}

void Transaction::commit(boost::optional<std::u16string> const&)
{
    if (!isOpen()) {
        throw std::logic_error("commit of a transaction that has already ended");
    }
    testing::failurePoint("Transaction::commit");
    m_model->endLevel(std::exchange(m_depth, 0), true);
}

// ---------------------------------------------------------------- model

ModelImpl::ModelImpl() = default;

ModelImpl::~ModelImpl()
{
    // Elements may hold counted references to each other; have them let go
    // first so that every one of them is freed with the index below.
    for (auto& [id, elements] : m_index) {
        for (auto& element : elements) {
            element->basicDisassociateAll();
            element->owningModel = nullptr;
        }
    }
}

void ModelImpl::removeRef() const noexcept
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

Transaction ModelImpl::beginTransaction(bool)
{
    testing::failurePoint("Model::beginTransaction");
    auto level = std::make_unique<detail::TransactionLevel>();
    level->serial = ++m_levelsOpened;
    m_levels.push_back(std::move(level));
    return Transaction(Model(this), m_levels.size(), m_levels.back()->serial);
}

bool ModelImpl::isLevelOpen(std::size_t depth, std::uint64_t serial) const noexcept
{
    return depth != 0 && depth <= m_levels.size() && m_levels[depth - 1]->serial == serial;
}

void ModelImpl::endLevel(std::size_t depth, bool commit)
{
    // Levels end innermost first. An outer level that ends while inner ones are
    // still open takes them with it: they are abandoned.
    while (m_levels.size() > depth) {
        abandonLevel(*m_levels.back());
        m_levels.pop_back();
    }
    if (m_levels.size() != depth) {
        return;
    }
    std::unique_ptr<detail::TransactionLevel> level = std::move(m_levels.back());
    m_levels.pop_back();
    if (!commit) {
        abandonLevel(*level);
    } else if (!m_levels.empty()) {
        level->foldInto(*m_levels.back());
    }
}

void ModelImpl::abandonLevel(detail::TransactionLevel& level) noexcept
{
    for (auto it = level.destroyed.rbegin(); it != level.destroyed.rend(); ++it) {
        (*it)->alive = true;
    }
    for (auto it = level.created.rbegin(); it != level.created.rend(); ++it) {
        (*it)->alive = false;
        forget(*it->getImpl());
    }
    level.destroyed.clear();
    level.created.clear();
}

void ModelImpl::forget(ModelElementImpl& element) noexcept
{
    auto found = m_index.find(element.uuid);
    if (found == m_index.end()) {
        return;
    }
    auto& elements = found->second;
    auto it = std::find(elements.begin(), elements.end(), ModelElement(&element));
    if (it != elements.end()) {
        element.basicDisassociateAll();
        element.owningModel = nullptr;
        elements.erase(it);
    }
    if (elements.empty()) {
        m_index.erase(found);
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
    ModelElement element(fresh); // deletes the element if anything below throws
    if (isFrozen()) {
        throw std::logic_error("cannot create an element in a frozen model");
    }
    auto& slot = m_index[fresh->uuid];
    slot.push_back(element);
    try {
        fresh->notifyCreated();
    } catch (...) {
        slot.pop_back();
        if (slot.empty()) {
            m_index.erase(fresh->uuid);
        }
        throw;
    }
    return element;
}

void ModelImpl::recordCreated(ModelElementImpl& element)
{
    if (!m_levels.empty()) {
        m_levels.back()->created.emplace_back(&element);
    }
}

void ModelImpl::recordDestroyed(ModelElementImpl& element)
{
    if (!m_levels.empty()) {
        m_levels.back()->destroyed.emplace_back(&element);
    }
}

std::size_t ModelImpl::elementCount() const noexcept
{
    std::size_t count = 0;
    for (auto const& [id, elements] : m_index) {
        count += elements.size();
    }
    return count;
}

} // namespace qd::zero
