#pragma once
// Ending a transaction either way, for tests that run both.

#include "qd/zero/Model.hpp"

#include <optional>

namespace qd::zero::test {

enum class End { Commit, Abandon };

inline char const* text(End end)
{
    return end == End::Commit ? "commit" : "abandon";
}

// Commits when asked to, then lets the transaction go (abandoning it otherwise).
inline void finish(std::optional<Transaction>& transaction, End end)
{
    if (end == End::Commit) {
        transaction->commit();
    }
    transaction.reset();
}

} // namespace qd::zero::test
