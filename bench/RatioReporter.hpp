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

    // For every measure "X" that has a baseline "X/baseline", and every measure
    // "F/X" of a family whose baseline is "F/baseline": "ratio X/baseline: N.Nx".
    // For a measure run at several sizes ("X/10" .. "X/30000"): "growth X: N.Nx",
    // the time at the largest size over the time at the smallest. For one run
    // on several thread counts: "scaling X: N.Nx", the total items per second
    // at the most threads over those at one. A counter named "need_ratio" is
    // printed as "memory X: N.Nx", one named "heap_ratio" as "heap X: N.Nx".
    // A baseline run at several sizes ("X/10/baseline" ..) has its growth too.
    // A baseline is a row whose last part is "baseline" itself, and is never
    // set against another baseline as a measure of its family.
    void printRatios(std::ostream& out) const;

private:
    std::map<std::string, double> m_nanosecondsPerIteration;
    // Measure -> thread count -> items per second, over all threads.
    std::map<std::string, std::map<int, double>> m_throughput;
    std::map<std::string, double> m_needRatio;
    std::map<std::string, double> m_heapRatio;
};

} // namespace vel::bench
