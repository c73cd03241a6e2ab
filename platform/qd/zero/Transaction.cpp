// Transactions: nesting, commit (folding inward levels outward, reporting the
// outermost) and abandonment (undoing from the change records).

#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/ChangeScope.hpp"
#include "qd/zero/Model.hpp"
#include "qd/zero/ModelElementImpl.hpp"
#include "qd/zero/SpareRecords.hpp"
#include "qd/zero/TransactionLevel.hpp"
#include "qd/zero/testing/FailureInjection.hpp"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace qd::zero {

Transaction::Transaction(Transaction&& other) noexcept
    : m_model(std::move(other.m_model)), m_depth(std::exchange(other.m_depth, 0)), m_serial(other.m_serial)
{
}

void Transaction::commit(boost::optional<std::u16string> const&)
{
    if (!isOpen()) {
        throw std::logic_error("commit of a transaction that has already ended");
    }
    // The inner level's changes would be lost without a word: the caller
    // commits or abandons it first, and this level stays as it is.
    if (m_model->transactionDepth() > m_depth) {
        throw std::logic_error("commit of a transaction while a transaction inside it is still open");
    }
    static testing::FailurePoint const failure("Transaction::commit");
    failure.hit();
    m_model->commitInnermost();
    m_depth = 0;
}

Transaction ModelImpl::beginTransaction(bool)
{
    static testing::FailurePoint const failure("Model::beginTransaction");
    failure.hit();
    if (m_depth == m_levels.size()) {
        m_levels.push_back(std::make_unique<detail::TransactionLevel>());
    }
    // A level left from an earlier transaction keeps the room it had.
    detail::TransactionLevel& level = *m_levels[m_depth];
    level.serial = ++m_levelsOpened;
    level.firstRecord = m_records.size();
    level.editOf = nullptr;
    ++m_depth;
    return Transaction(Model(this), m_depth, level.serial);
}

bool ModelImpl::isLevelOpen(std::size_t depth, std::uint64_t serial) const noexcept
{
    return depth != 0 && depth <= m_depth && m_levels[depth - 1]->serial == serial;
}

std::size_t ModelImpl::storageCount() const noexcept
{
    std::size_t count = 0;
    for (auto const& record : m_records) {
        count += record.element != nullptr;
    }
    return count;
}

bool ModelImpl::innermostIsUntouched() const noexcept
{
    if (m_depth == 0) {
        return false;
    }
    detail::TransactionLevel const& level = innermost();
    return level.firstRecord == m_records.size() && level.created.empty() && level.destroyed.empty();
}

ChangeScope ModelImpl::beginCreation()
{
    if (innermostIsUntouched()) {
        return ChangeScope(*this, m_depth, innermost().serial);
    }
    return ChangeScope(beginTransaction(true));
}

ChangeScope ModelImpl::beginEdit(void const* collection)
{
    if (innermostIsUntouched() && innermost().editOf == collection) {
        return ChangeScope(*this, m_depth, innermost().serial);
    }
    Transaction transaction = beginTransaction(true);
    innermost().editOf = collection;
    return ChangeScope(std::move(transaction));
}

void ModelImpl::abandonSharedLevel(std::size_t depth, std::uint64_t serial) noexcept
{
    if (isLevelOpen(depth, serial)) {
        abandonDownTo(depth + 1);
        rollBackInnermost();
    }
}

std::size_t ModelImpl::innermostRecordOf(ModelElementImpl& element)
{
    std::size_t const newest = element.m_newestRecord;
    if (newest != ModelElementImpl::NO_RECORD && newest >= innermost().firstRecord) {
        return newest;
    }
    std::type_info const& elementType = typeid(element);
    std::unique_ptr<ModelElementImpl::Storage> storage;
    if (m_spareRecords) {
        storage = m_spareRecords->take(elementType);
    }
    if (storage) {
        storage->id = element.identifier();
        storage->model = Model(this);
    } else {
        storage.reset(element.createStorage());
        if (!storage) {
            throw std::logic_error("createStorage returned no change record");
        }
    }
    m_records.push_back(detail::ChangeRecord{&element, std::move(storage), newest, &elementType});
    element.m_newestRecord = m_records.size() - 1;
    return element.m_newestRecord;
}

void ModelImpl::dropRecordsFrom(std::size_t first) noexcept
{
    // Unlinked before any storage goes: a storage may hold the last handle of
    // an element, whose destruction walks that element's records.
    for (std::size_t at = m_records.size(); at-- > first;) {
        detail::ChangeRecord& record = m_records[at];
        if (record.element) {
            record.element->m_newestRecord = record.older;
            record.element = nullptr;
        }
    }
    for (std::size_t at = first; at < m_records.size(); ++at) {
        retireRecord(m_records[at]);
    }
    m_records.resize(first);
}

void ModelImpl::retireRecord(detail::ChangeRecord& record) noexcept
{
    if (!record.storage) {
        return;
    }
    if (!m_spareRecords) {
        try {
            m_spareRecords = std::make_unique<detail::SpareRecords>();
        } catch (...) {
            record.storage.reset();
            return;
        }
    }
    m_spareRecords->give(*record.elementType, std::move(record.storage), m_index.size());
}

void ModelImpl::commitInnermost()
{
    // Either may fail; the level then stays open, to be retried or abandoned.
    if (m_depth == 1) {
        commitOutermost(innermost());
        return;
    }
    foldInnermost();
}

void ModelImpl::abandonDownTo(std::size_t depth) noexcept
{
    // An outer level abandoned while inner ones are still open takes them
    // with it, innermost first.
    while (m_depth >= depth && m_depth != 0) {
        abandonInnermost();
    }
}

void ModelImpl::foldInnermost()
{
    detail::TransactionLevel& inner = innermost();
    detail::TransactionLevel& outer = *m_levels[m_depth - 2];
    std::size_t const folded = inner.created.size();
    inner.foldInto(outer);
    // What the inner level made, the enclosing one made now.
    std::size_t const outerDepth = m_depth - 1;
    for (auto birth = outer.created.end() - static_cast<std::ptrdiff_t>(folded); birth != outer.created.end(); ++birth) {
        ModelElementImpl& element = *birth->element.getImpl();
        if (birthDepth(element) == m_depth) {
            element.m_birthDepth = static_cast<std::uint32_t>(outerDepth);
            element.m_birthSerial = outer.serial;
        }
    }
    // A record whose element the enclosing level had recorded already holds
    // no snapshot the older record lacks (each snapshot went to every record
    // that lacked it): the older one stays, the newer one goes. So does one
    // whose element the enclosing level made, which needs no record there;
    // only a level that made something has to look at the elements for it.
    bool const outerMadeAny = !outer.created.empty();
    for (std::size_t at = inner.firstRecord; at < m_records.size(); ++at) {
        detail::ChangeRecord& record = m_records[at];
        if (record.element
            && ((record.older != detail::ChangeRecord::NONE && record.older >= outer.firstRecord)
                || (outerMadeAny && birthDepth(*record.element) == outerDepth))) {
            record.element->m_newestRecord = record.older;
            record.element = nullptr;
            // Safe here: whatever its release frees takes out only records
            // still linked, and none of them is moved.
            retireRecord(record);
        }
    }
    // Dropped records at the end leave no gap; nothing links to them.
    while (m_records.size() > outer.firstRecord && !m_records.back().element) {
        m_records.pop_back();
    }
    --m_depth;
}

void ModelImpl::commitOutermost(detail::TransactionLevel& level)
{
    // Elements made in the transaction have no earlier state to compare with.
    // Sorted, in room kept from earlier commits: most transactions make
    // nothing, and those that do look each changed element up once.
    std::vector<ModelElementImpl const*>& made = m_madeInCommit;
    made.clear();
    if (!m_records.empty() && !level.created.empty()) {
        made.reserve(level.created.size());
        for (auto const& birth : level.created) {
            made.push_back(birth.element.getImpl());
        }
        std::sort(made.begin(), made.end());
    }
    auto const madeHere = [&](ModelElementImpl const* element) {
        return !made.empty() && std::binary_search(made.begin(), made.end(), element);
    };

    // Everything that may fail comes before the level ends: the report's room,
    // then the one walk over the records, which drops what ended unchanged
    // and, for a report, notes where each change that stays is kept.
    auto const revertUnchanged = [&](detail::ChangeRecord& record) {
        if (!record.element || madeHere(record.element)) {
            return false;
        }
        record.storage->revertUnchanged(*record.element);
        return true;
    };
    std::shared_ptr<ChangeReport> report;
    if (!m_commitObserver) {
        for (detail::ChangeRecord& record : m_records) {
            revertUnchanged(record);
        }
    } else {
        report = std::make_shared<ChangeReport>();
        report->created.reserve(level.created.size());
        for (auto const& birth : level.created) {
            if (birth.notified) {
                report->created.push_back(birth.element);
            }
        }
        report->destroyed = level.destroyed;
        report->changed.reserve(m_records.size());
        std::vector<std::size_t>& reported = m_reportedRecords;
        reported.clear();
        reported.reserve(m_records.size());
        for (detail::ChangeRecord& record : m_records) {
            if (revertUnchanged(record) && record.storage->hasChanges()) {
                report->changed.push_back({ModelElement(record.element), nullptr});
                reported.push_back(static_cast<std::size_t>(&record - m_records.data()));
            }
        }
        // A report outlives the model as an observer may keep it: its records
        // name their model through the elements only.
        for (std::size_t next = 0; next < reported.size(); ++next) {
            std::unique_ptr<ModelElementImpl::Storage>& storage = m_records[reported[next]].storage;
            storage->model = Model();
            report->changed[next].storage = std::move(storage);
        }
    }

    // Out of the open levels first, so that what its handles free leaves it alone.
    --m_depth;
    dropRecordsFrom(0);
    // No open level can bring back what this transaction destroyed.
    releaseDestroyed(level.destroyed);
    level.created.clear();
    level.destroyed.clear();

    // The commit is complete: what the observer throws reaches the committer,
    // and the changes stay.
    if (report) {
        CommitObserver observer = m_commitObserver;
        observer(report);
    }
}

void ModelImpl::abandonInnermost() noexcept
{
    rollBackInnermost();
    --m_depth;
}

void ModelImpl::rollBackInnermost() noexcept
{
    // Undoing is no change of its own: notifications made on the way are
    // ignored. An undo that cannot complete leaves no model to go on with, so
    // a failure here ends the process (noexcept).
    struct RollingBack {
        int& count;
        explicit RollingBack(int& c) : count(c) { ++count; }
        ~RollingBack() { --count; }
    } rollingBack(m_rollbacks);
    detail::TransactionLevel& level = innermost();

    // The latest first, so that each element ends as the level first found it.
    for (std::size_t at = m_records.size(); at-- > level.firstRecord;) {
        detail::ChangeRecord& record = m_records[at];
        if (record.element) {
            record.element->copyStateFromStorage(record.storage.get());
        }
    }
    // Walked apart from the level, which stays open: forgetting an element
    // takes it off the lists of the open levels.
    std::vector<ModelElement> destroyed;
    std::vector<detail::TransactionLevel::Birth> created;
    destroyed.swap(level.destroyed);
    created.swap(level.created);
    for (auto it = destroyed.rbegin(); it != destroyed.rend(); ++it) {
        (*it)->alive = true;
    }
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        it->element->alive = false;
        forget(*it->element.getImpl());
    }
    // The records name elements by raw pointer, and the last handle of a
    // forgotten element may be in `created`: the records go first.
    dropRecordsFrom(level.firstRecord);
    destroyed.clear();
    created.clear();
    // The level keeps its room for what it records next.
    if (level.destroyed.empty()) {
        level.destroyed.swap(destroyed);
    }
    if (level.created.empty()) {
        level.created.swap(created);
    }
}

} // namespace qd::zero
