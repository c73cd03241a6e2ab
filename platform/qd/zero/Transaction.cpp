// Transactions: nesting, commit (folding inward levels outward, reporting the
// outermost) and abandonment (undoing from the change records).

#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/TransactionLevel.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <stdexcept>
#include <unordered_set>

namespace qd::zero {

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
    m_model->endLevel(m_depth, true);
    m_depth = 0;
}

Transaction ModelImpl::beginTransaction(bool)
{
    testing::failurePoint("Model::beginTransaction");
    m_levels.reserve(m_levels.size() + 1);
    auto level = std::make_unique<detail::TransactionLevel>();
    level->serial = ++m_levelsOpened;
    m_levels.push_back(std::move(level));
    return Transaction(Model(this), m_levels.size(), m_levels.back()->serial);
}

bool ModelImpl::isLevelOpen(std::size_t depth, std::uint64_t serial) const noexcept
{
    return depth != 0 && depth <= m_levels.size() && m_levels[depth - 1]->serial == serial;
}

std::size_t ModelImpl::storageCount() const noexcept
{
    std::size_t count = 0;
    for (auto const& level : m_levels) {
        count += level->storageCount();
    }
    return count;
}

void ModelImpl::endLevel(std::size_t depth, bool commit)
{
    // Levels end innermost first. An outer level that ends while inner ones are
    // still open takes them with it: they are abandoned.
    while (m_levels.size() > depth) {
        std::unique_ptr<detail::TransactionLevel> inner = std::move(m_levels.back());
        m_levels.pop_back();
        abandonLevel(*inner);
    }
    if (m_levels.size() != depth) {
        return;
    }
    if (commit) {
        // Either may fail; the level then stays open, to be retried or abandoned.
        if (depth == 1) {
            commitOutermost(*m_levels.back());
            return;
        }
        m_levels.back()->foldInto(*m_levels[depth - 2]);
        m_levels.pop_back();
        return;
    }
    std::unique_ptr<detail::TransactionLevel> level = std::move(m_levels.back());
    m_levels.pop_back();
    abandonLevel(*level);
}

void ModelImpl::commitOutermost(detail::TransactionLevel& level)
{
    // Elements made in the transaction have no earlier state to compare with.
    std::unordered_set<ModelElementImpl const*> made;
    for (auto const& birth : level.created) {
        made.insert(birth.element.getImpl());
    }
    for (auto& touch : level.touched) {
        if (touch.element && !made.count(touch.element)) {
            touch.storage->revertUnchanged(*touch.element);
        }
    }

    // Everything that may fail comes before the level ends.
    std::shared_ptr<ChangeReport> report;
    if (m_commitObserver) {
        report = std::make_shared<ChangeReport>();
        report->created.reserve(level.created.size());
        for (auto const& birth : level.created) {
            if (birth.notified) {
                report->created.push_back(birth.element);
            }
        }
        report->destroyed = level.destroyed;
        report->changed.reserve(level.touched.size());
        for (auto& touch : level.touched) {
            if (touch.element && !made.count(touch.element) && touch.storage->hasChanges()) {
                report->changed.push_back({ModelElement(touch.element), nullptr});
            }
        }
        for (auto& change : report->changed) {
            change.storage = std::move(level.touched[level.touchIndex.at(change.element.getImpl())].storage);
        }
    }
    std::unique_ptr<detail::TransactionLevel> ended = std::move(m_levels.back());
    m_levels.pop_back();
    ended.reset();

    // The commit is complete: what the observer throws reaches the committer,
    // and the changes stay.
    if (report) {
        CommitObserver observer = m_commitObserver;
        observer(report);
    }
}

void ModelImpl::abandonLevel(detail::TransactionLevel& level) noexcept
{
    // Undoing is no change of its own: notifications made on the way are
    // ignored. An undo that cannot complete leaves no model to go on with, so
    // a failure here ends the process (noexcept).
    struct RollingBack {
        int& count;
        explicit RollingBack(int& c) : count(c) { ++count; }
        ~RollingBack() { --count; }
    } rollingBack(m_rollbacks);

    // The latest first, so that each element ends as the level first found it.
    for (auto touch = level.touched.rbegin(); touch != level.touched.rend(); ++touch) {
        if (touch->element) {
            touch->element->copyStateFromStorage(touch->storage.get());
        }
    }
    for (auto it = level.destroyed.rbegin(); it != level.destroyed.rend(); ++it) {
        (*it)->alive = true;
    }
    for (auto it = level.created.rbegin(); it != level.created.rend(); ++it) {
        (*it).element->alive = false;
        forget(*it->element.getImpl());
    }
    // The records name elements by raw pointer, and the last handle of a
    // forgotten element may be in `created`: the records go first.
    level.touchIndex.clear();
    level.touched.clear();
    level.destroyed.clear();
    level.created.clear();
}

} // namespace qd::zero
