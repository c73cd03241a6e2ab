#pragma once
// A console reporter that also keeps every run's time per iteration, so that
// each measure can be set against its baseline after the run.

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>

namespace vel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override;

    // For every measure "X" that has a baseline "X/baseline": "ratio X/baseline: N.Nx".
    void printRatios(std::ostream& out) const;

private:
    std::map<std::string, double> m_nanosecondsPerIteration;
};

} // namespace vel::bench
