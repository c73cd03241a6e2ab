#pragma once
// The level a scope of changes records in, so that a failure part-way undoes
// exactly that scope's changes: a transaction of its own, or a share of the
// innermost open level when that level has recorded, made and destroyed
// nothing yet. Undoing a level that was untouched when the scope began undoes
// the scope's changes alone, and the level then stays open, with its serial,
// for whoever opened it; so a scope that begins first thing inside another
// (a creation inside the scope that will hold the element, an edit inside the
// edit of the same collection that carries it out) opens and folds no level.
//
//     ChangeScope scope = model->beginCreation();
//     ... changes ...
//     scope.commit(); // else the scope's changes are undone as it goes
//
// ModelImpl::beginCreation and ModelImpl::beginEdit hand out scopes.

#include "qd/zero/Model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace qd::zero {

class ChangeScope {
public:
    // A scope with nothing to record: no level of its own, none shared.
    ChangeScope() noexcept = default;
    ChangeScope(ChangeScope&& other) noexcept
        : m_transaction(std::move(other.m_transaction)),
          m_sharedModel(std::exchange(other.m_sharedModel, nullptr)),
          m_sharedDepth(other.m_sharedDepth),
          m_sharedSerial(other.m_sharedSerial)
    {
        other.m_transaction.reset(); // a moved-from transaction is ended already
    }
    ChangeScope& operator=(ChangeScope&&) = delete;
    // A scope not committed undoes its changes: its own transaction is
    // abandoned as it goes, a shared level is undone back to where the scope
    // found it. (Inline, as every collection edit ends one.)
    ~ChangeScope()
    {
        if (m_sharedModel) {
            m_sharedModel->abandonSharedLevel(m_sharedDepth, m_sharedSerial);
        }
    }

    // Keeps the scope's changes: its own transaction commits (unless an outer
    // level that ended first took it along), a shared level keeps them for
    // whoever opened it. Called once, as the scope's last step.
    void commit()
    {
        if (m_transaction && m_transaction->isOpen()) {
            m_transaction->commit();
        }
        m_sharedModel = nullptr;
    }

    // Whether the scope opened a transaction of its own.
    bool ownsTransaction() const noexcept { return m_transaction.has_value(); }

private:
    friend class ModelImpl;
    explicit ChangeScope(Transaction transaction) noexcept : m_transaction(std::move(transaction)) {}
    ChangeScope(ModelImpl& model, std::size_t depth, std::uint64_t serial) noexcept
        : m_sharedModel(&model), m_sharedDepth(depth), m_sharedSerial(serial)
    {
    }

    std::optional<Transaction> m_transaction;
    // The level shared, when the scope shares one; null once committed.
    ModelImpl* m_sharedModel = nullptr;
    std::size_t m_sharedDepth = 0;
    std::uint64_t m_sharedSerial = 0;
};

} // namespace qd::zero
