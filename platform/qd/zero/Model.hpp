#pragma once
// Models: the owners of elements, their identifier index and their transactions.

#include "qd/zero/CountedPtr.hpp"
#include "qd/zero/ElementIndex.hpp"
#include "qd/zero/ModelElement.hpp"
#include "qd/zero/ProxyId.hpp"
#include "qd/zero/Uuid.hpp"

#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qd::zero {

class ModelImpl;
class Transaction;
class ChangeScope;
struct ChangeReport;

namespace detail {
struct TransactionLevel;
struct ChangeRecord;
class SpareRecords;
}

void countedAddRef(ModelImpl const* impl) noexcept;
void countedRelease(ModelImpl const* impl) noexcept;

class Model {
public:
    using Impl = ModelImpl;
    class Freezer;
    class Thawer;

    // How `findElement` treats destroyed elements.
    enum class FindBehavior : int {
        LiveOnly = 0,
        IncludeDestroyed = 1,
    };

    Model() noexcept = default;
    explicit Model(Impl* impl) noexcept : m_impl(impl) {}

    // A new, empty model.
    static Model create();
    // The class of models as the scripting host knows it, "qd.zero.Model".
    static meta::Class const& metaClass();

    Impl* getImpl() const noexcept { return m_impl.get(); }
    Impl* operator->() const noexcept { return m_impl.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_impl); }

    friend bool operator==(Model const& a, Model const& b) noexcept { return a.m_impl == b.m_impl; }

private:
    CountedPtr<Impl> m_impl;
};

// Keeps a model frozen: no element may be created in it unless a Thawer is alive.
class Model::Freezer {
public:
    explicit Freezer(Model model);
    Freezer(Freezer const&) = delete;
    Freezer& operator=(Freezer const&) = delete;
    ~Freezer();

    // Lifts the freeze until the returned object dies; thaws nest.
    [[nodiscard]] Thawer thaw();
    bool isFrozen() const noexcept;

private:
    Model m_model;
};

class Model::Thawer {
public:
    Thawer(Thawer&& other) noexcept;
    Thawer& operator=(Thawer&&) = delete;
    ~Thawer();

private:
    friend class Model::Freezer;
    explicit Thawer(Model model) noexcept : m_model(std::move(model)) {}
    Model m_model;
};

// A scope over a group of changes. Destroying it without `commit` abandons the
// group: what it created dies, what it destroyed comes back.
class Transaction {
public:
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    void commit(boost::optional<std::u16string> const& description = boost::none);
    // False once ended: committed, abandoned, moved from, or taken down by an outer level.
    bool isOpen() const noexcept;

private:
    friend class ModelImpl;
    Transaction(Model model, std::size_t depth, std::uint64_t serial) noexcept
        : m_model(std::move(model)), m_depth(depth), m_serial(serial)
    {
    }

    Model m_model;
    std::size_t m_depth;   // 1 for the outermost level; 0 once ended
    std::uint64_t m_serial; // tells this transaction's level from a later one at the same depth
};

class ModelImpl {
public:
    // Receives the report of every outermost commit (ChangeReport.hpp).
    using CommitObserver = std::function<void(std::shared_ptr<ChangeReport const> const& report)>;

    ModelImpl();
    ModelImpl(ModelImpl const&) = delete;
    ModelImpl& operator=(ModelImpl const&) = delete;

    void addRef() const noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void removeRef() const noexcept;

    // A model is alive until whoever owns it ends its life, while handles may
    // still hold it; a host constructor refuses a model that is not alive.
    bool isAlive() const noexcept { return m_alive; }
    void markDead() noexcept { m_alive = false; }

    // ---- transactions -------------------------------------------------------
    // Opens a transaction, nested inside any that is open.
    [[nodiscard]] Transaction beginTransaction(bool undoable = true);
    bool isInTransaction() const noexcept { return m_depth != 0; }
    std::size_t transactionDepth() const noexcept { return m_depth; }
    // True while an abandoned level is being undone; notifications are ignored then.
    bool isRollingBack() const noexcept { return m_rollbacks > 0; }
    // Change records held by the open levels: at most one per element and
    // level, and none in a level for an element whose changes an enclosing
    // level's record already covers.
    std::size_t storageCount() const noexcept;

    // Scopes of changes that undo exactly their own changes when they fail
    // (ChangeScope.hpp). A creation (ModelElement::Builder::create) shares
    // the innermost level when that level has recorded, made and destroyed
    // nothing yet; a collection edit (AbstractOwnedCollection::Operation)
    // shares it only when it is moreover the level of an edit of the same
    // collection, so that an edit and the basic operation inside it share one
    // level. Either opens a transaction of its own otherwise (an edit's is
    // marked as the edit of `collection`).
    [[nodiscard]] ChangeScope beginCreation();
    [[nodiscard]] ChangeScope beginEdit(void const* collection);
    // Whether a transaction is open and its innermost level made `element`.
    bool madeInInnermostLevel(ModelElementImpl const& element) const noexcept;
    // Replaces the observer of outermost commits; an empty one removes it. It
    // runs once the commit is complete: what it throws reaches the committer,
    // and the changes stay. The report counts the elements it names.
    void setCommitObserver(CommitObserver observer) { m_commitObserver = std::move(observer); }

    // ---- elements -----------------------------------------------------------
    // The element with this identifier: the live one when there is one, else
    // (with IncludeDestroyed) the destroyed one indexed last; empty when none.
    // A destroyed element stays findable while something holds it or an open
    // transaction could bring it back; then it is freed and forgotten.
    ModelElement findElement(Uuid const& id, Model::FindBehavior behavior = Model::FindBehavior::LiveOnly) const;

    // A counted handle to an element just constructed in this model, reported
    // created. Construction has already indexed the element (and a frozen
    // model has refused it there); this only adds the report.
    ModelElement adopt(ModelElementImpl* fresh);

    bool isFrozen() const noexcept { return m_freezers > 0 && m_thaws.load() == 0; }

    // Number of indexed elements, destroyed ones included while they are
    // still findable (held elsewhere, or in an open transaction).
    std::size_t elementCount() const noexcept;
    // Makes every live element of the model that `chosen` picks live as long
    // as the process, uncounted from now on (ElementImpl::shareForever); does
    // nothing while a transaction is open.
    void shareLiveElementsForever(bool (*chosen)(ModelElementImpl const& element)) noexcept;

    // ---- other models -------------------------------------------------------
    // Lets elements of the two models reference each other; symmetric, and
    // undone when either model goes.
    void linkModel(Model const& other);
    bool isLinkedTo(ModelImpl const* other) const noexcept;

    // ---- proxies ------------------------------------------------------------
    // What a proxy standing for `id` resolves to from this model, possibly an
    // element of a linked model; an empty target makes it resolve to nothing.
    // The target remembers `id` as its persistent proxy identity.
    void setProxyTarget(ProxyId const& id, ModelElement const& target);
    // The element `proxy` stands for, as seen from `from`: the target set for
    // its identity, else the proxy itself. A handle that is no proxy comes back as it is.
    ModelElement resolveProxy(ModelElementImpl const& from, ModelElement const& proxy);
    // The same answer, taken only from what the model already holds; never fails.
    ModelElement peekResolveProxy(ModelElementImpl const& from, ModelElement const& proxy) const noexcept;
    // How often each was asked, since the model was made.
    std::size_t resolveProxyCalls() const noexcept { return m_resolveCalls; }
    std::size_t peekResolveProxyCalls() const noexcept { return m_peekCalls; }

    // Read by element classes: above zero, collections leave their proxies unresolved.
    int proxyResolutionSuspended = 0;

private:
    friend class Transaction;
    friend class ChangeScope;
    friend class Model::Freezer;
    friend class Model::Thawer;
    friend class ModelElementImpl;
    ~ModelImpl();

    // Element side (ModelElementImpl).
    void registerElement(ModelElementImpl& element);
    void recordCreated(ModelElementImpl& element);
    void recordDestroyed(ModelElementImpl& element);
    void recordModifying(ModelElementImpl& element, std::uint64_t index);
    void recordContainerChanging(ModelElementImpl& element);
    void purge(ModelElementImpl const& element) noexcept;

    // Transaction side (Transaction.cpp).
    bool isLevelOpen(std::size_t depth, std::uint64_t serial) const noexcept;
    // Whether a transaction is open and its innermost level has recorded,
    // made and destroyed nothing, so that a scope beginning now may share it.
    bool innermostIsUntouched() const noexcept;
    // Abandons the levels opened inside a shared level, then undoes in place
    // what that level recorded since the scope took its share (all of it: it
    // was untouched then), and leaves it open, with its serial, for whoever
    // opened it. `depth` and `serial` name the level; a level that has ended
    // since is left alone.
    void abandonSharedLevel(std::size_t depth, std::uint64_t serial) noexcept;
    // Commits the innermost level: folded into the enclosing one, or, for the
    // outermost, reported and ended.
    void commitInnermost();
    // Abandons the level at `depth` and every level inside it.
    void abandonDownTo(std::size_t depth) noexcept;
    void commitOutermost(detail::TransactionLevel& level);
    void foldInnermost();
    // Ends the innermost level, undoing what it recorded.
    void abandonInnermost() noexcept;
    // Undoes and forgets what the innermost level recorded, leaving it open
    // and empty: what it made dies, what it destroyed comes back.
    void rollBackInnermost() noexcept;
    detail::TransactionLevel& innermost() const noexcept { return *m_levels[m_depth - 1]; }
    // The depth of the open level that made `element` (its birth level, as
    // folded outward), or 0 when no open level made it.
    std::size_t birthDepth(ModelElementImpl const& element) const noexcept;
    // Whether a change of `element` now needs a record: a transaction is
    // open, and it is not the level that made the element. On every set:
    // two comparisons, no call.
    bool needsRecord(ModelElementImpl const& element) const noexcept;
    // The journal position of the element's record in the innermost level,
    // made when there is none.
    std::size_t innermostRecordOf(ModelElementImpl& element);
    // Ends the records from journal position `first` on; the elements' newest
    // records go back to their older ones.
    void dropRecordsFrom(std::size_t first) noexcept;
    // Lets go of the index's count on destroyed elements that no open level
    // can bring back.
    void releaseDestroyed(std::vector<ModelElement> const& destroyed) noexcept;
    // Takes the element out of the model: index and open levels.
    void forget(ModelElementImpl& element) noexcept;

    mutable std::atomic<int> m_refCount{0};
    bool m_alive = true;
    // Raw: the index counts a live element and a destroyed one that an open
    // level could bring back (ModelElementImpl::m_countedByIndex); any other
    // destroyed element takes itself out when it is freed.
    ElementIndex m_index;
    // The open levels are the first `m_depth`; the others are kept for reuse.
    std::vector<std::unique_ptr<detail::TransactionLevel>> m_levels;
    std::size_t m_depth = 0;
    // The change records of all open levels, in the order they were taken (TransactionLevel.hpp).
    std::vector<detail::ChangeRecord> m_records;
    // Records of ended levels, kept for reuse; made with the first one kept.
    std::unique_ptr<detail::SpareRecords> m_spareRecords;
    // Room for the elements made in the committing transaction, and for the
    // journal positions of the changes it reports, kept between commits.
    std::vector<ModelElementImpl const*> m_madeInCommit;
    std::vector<std::size_t> m_reportedRecords;
    // Ends a record's storage: kept for reuse when it can be, freed otherwise.
    void retireRecord(detail::ChangeRecord& record) noexcept;
    std::uint64_t m_levelsOpened = 0;
    int m_rollbacks = 0;
    CommitObserver m_commitObserver;
    std::atomic<int> m_freezers{0};
    std::atomic<int> m_thaws{0};
    // Raw: each model takes itself off its peers' sets when it goes.
    std::unordered_set<ModelImpl*> m_linked;
    // Few, and set by tests: searched in order.
    std::vector<std::pair<ProxyId, ModelElement>> m_proxyTargets;
    ModelElement const* findProxyTarget(ModelElement const& proxy) const noexcept;
    std::size_t m_resolveCalls = 0;
    mutable std::size_t m_peekCalls = 0;
};

// Inline: every change scope asks, and a transaction moved from or already
// ended answers without a call.
inline bool Transaction::isOpen() const noexcept
{
    // An outer level that ended first took this one with it, and a later level
    // may sit at the same depth by now: only the serial tells them apart.
    return m_depth != 0 && m_model->isLevelOpen(m_depth, m_serial);
}

inline Transaction::~Transaction()
{
    if (isOpen()) {
        m_model->abandonDownTo(std::exchange(m_depth, 0));
    }
}

} // namespace qd::zero
