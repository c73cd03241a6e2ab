#include "bench/RatioReporter.hpp"

#include <iomanip>

namespace vel::bench {

namespace {

constexpr char baselineSuffix[] = "/baseline";

} // namespace

void RatioReporter::ReportRuns(std::vector<Run> const& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs) {
        if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
            m_nanosecondsPerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
}

void RatioReporter::printRatios(std::ostream& out) const
{
    for (auto const& [name, time] : m_nanosecondsPerIteration) {
        auto const baseline = m_nanosecondsPerIteration.find(name + baselineSuffix);
        if (baseline == m_nanosecondsPerIteration.end() || baseline->second <= 0.0) {
            continue;
        }
        out << "ratio " << name << baselineSuffix << ": " << std::fixed << std::setprecision(1)
            << time / baseline->second << "x\n";
    }
}

} // namespace vel::bench
