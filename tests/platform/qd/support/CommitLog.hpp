#pragma once
// Collects the reports of a model's outermost commits while it lives.

#include "qd/zero/ChangeReport.hpp"
#include "qd/zero/Model.hpp"

#include <memory>
#include <vector>

namespace qd::zero::test {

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

    ChangeReport const& last() const { return *reports.back(); }

    std::vector<std::shared_ptr<ChangeReport const>> reports;

private:
    Model m_model;
};

} // namespace qd::zero::test
