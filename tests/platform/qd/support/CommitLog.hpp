#pragma once
// Collects the reports of a model's outermost commits while it lives, and
// hands the newest to the tests that read one.

#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qd::zero::test {

using Reports = std::vector<std::shared_ptr<ChangeReport const>>;

// The newest of `reports`. When no commit was reported, the failure is
// recorded where the caller stands (`file` and `line` default to the call
// site) and an empty report stands in, so that the test fails on what it
// finds missing instead of reading through a report that never came.
inline ChangeReport const& newestReport(Reports const& reports, char const* file = __builtin_FILE(),
                                        int line = __builtin_LINE())
{
    if (reports.empty() || !reports.back()) {
        ADD_FAILURE_AT(file, line) << "no commit was reported";
        static ChangeReport const none;
        return none;
    }
    return *reports.back();
}

class CommitLog {
public:
    explicit CommitLog(Model const& model) : m_model(model)
    {
        m_model->setCommitObserver([this](std::shared_ptr<ChangeReport const> const& report) {
            reports.push_back(report);
        });
    }
    CommitLog(CommitLog const&) = delete;
    CommitLog& operator=(CommitLog const&) = delete;
    ~CommitLog() { m_model->setCommitObserver({}); }

    ChangeReport const& last(char const* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        return newestReport(reports, file, line);
    }

    Reports reports;

private:
    Model m_model;
};

} // namespace qd::zero::test
