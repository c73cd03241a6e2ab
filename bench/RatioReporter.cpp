/*
 * Prints the usual console table and turns its rows into ratios. ReportRuns receives finished rows
 * in batches and files them by measure name: rows registered with thread counts go to the
 * throughput map, the others to the time map and the two counter maps. printRatios reads these
 * maps and so belongs after the last batch, since a baseline may be reported later than its
 * measure. Pairing goes by name, so the suffix and size helpers decide what is compared with what.
 */
#include "bench/RatioReporter.hpp"

#include <cstdlib>
#include <iomanip>
#include <limits>

namespace vel::bench {

namespace {

constexpr char baselineSuffix[] = "/baseline";
constexpr std::size_t baselineSuffixLength = sizeof baselineSuffix - 1;

// A baseline row's last part is "baseline" itself: "X/baseline", "X/10/baseline",
// but neither "X/baselineX" nor "Xbaseline".
bool isBaseline(std::string const& name)
{
    return name.size() > baselineSuffixLength
        && name.compare(name.size() - baselineSuffixLength, baselineSuffixLength, baselineSuffix) == 0;
}

std::string measureName(benchmark::BenchmarkReporter::Run const& run)
{
    // Built from the function name and arguments alone, so that parts the library adds to a
    // printed name, such as "/iterations:1", don't hide a "/baseline" ending.
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
        name += '/' + run.run_name.args;
    }
    return name;
}

// "X/30000" -> ("X", 30000); false when the last part is no size.
bool splitSize(std::string const& name, std::string& stem, long& size)
{
    auto const slash = name.rfind('/');
    if (slash == std::string::npos || slash + 1 == name.size()) {
        return false;
    }
    char* end = nullptr;
    // strtol stops at the first character that is no digit: for "core/baseline" that is 'b' and
    // not the end of the text, so the name is refused.
    size = std::strtol(name.c_str() + slash + 1, &end, 10);
    if (*end != '\0') {
        return false;
    }
    stem = name.substr(0, slash);
    return true;
}

void printRatio(std::ostream& out, char const* what, std::string const& name, double ratio)
{
    out << what << ' ' << name << ": " << std::fixed << std::setprecision(1) << ratio << "x\n";
}

} // namespace

void RatioReporter::ReportRuns(std::vector<Run> const& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.iterations <= 0) {
            continue;
        }
        std::string const name = measureName(run);
        // A row registered with Threads(1) has one thread but a filled threads name, so it lands
        // here too and gives printRatios its one-thread figure.
        if (run.threads > 1 || !run.run_name.threads.empty()) {
            auto const items = run.counters.find("items_per_second");
            if (items != run.counters.end()) {
                m_throughput[name][static_cast<int>(run.threads)] = items->second.value;
            }
            continue;
        }
        // The time is in the run's own unit, so a measure and its baseline need the same one; a
        // repeated name overwrites the earlier time.
        m_nanosecondsPerIteration[name] = run.GetAdjustedRealTime();
        auto const need = run.counters.find("need_ratio");
        if (need != run.counters.end()) {
            m_needRatio[name] = need->second.value;
        }
        auto const heap = run.counters.find("heap_ratio");
        if (heap != run.counters.end()) {
            m_heapRatio[name] = heap->second.value;
        }
    }
}

void RatioReporter::printRatios(std::ostream& out) const
{
    std::map<std::string, std::pair<long, double>> smallest;
    std::map<std::string, std::pair<long, double>> largest;
    for (auto const& [name, time] : m_nanosecondsPerIteration) {
        auto baseline = m_nanosecondsPerIteration.find(name + baselineSuffix);
        std::string label = name + baselineSuffix;
        // A baseline is no measure of its family: "X/10/baseline" is not set against "X/baseline".
        auto const family = name.find('/');
        // "core/set_at_depth/16" has no "core/set_at_depth/16/baseline", so the part before the
        // first slash leads to "core/baseline".
        if (baseline == m_nanosecondsPerIteration.end() && family != std::string::npos && !isBaseline(name)) {
            baseline = m_nanosecondsPerIteration.find(name.substr(0, family) + baselineSuffix);
            label = name + " to " + name.substr(0, family) + baselineSuffix;
        }
        if (baseline != m_nanosecondsPerIteration.end() && baseline->second > 0.0) {
            printRatio(out, "ratio", label, time / baseline->second);
        }
        // "X/N/baseline" grows as "X/baseline".
        std::string sized = name;
        std::string suffix;
        // "X/10/baseline" is cut to "X/10", splits into "X" and 10, and is filed under
        // "X/baseline", apart from the plain "X".
        if (isBaseline(sized)) {
            sized.resize(sized.size() - baselineSuffixLength);
            suffix = baselineSuffix;
        }
        std::string stem;
        long size = 0;
        if (splitSize(sized, stem, size)) {
            stem += suffix;
            // Names come in text order, where "X/1000" precedes "X/20", so both ends have to be
            // found by comparing numbers.
            auto [low, fresh] = smallest.try_emplace(stem, size, time);
            if (!fresh && size < low->second.first) {
                low->second = {size, time};
            }
            auto [high, added] = largest.try_emplace(stem, size, time);
            if (!added && size > high->second.first) {
                high->second = {size, time};
            }
        }
    }
    for (auto const& [stem, low] : smallest) {
        auto const& high = largest.at(stem);
        if (high.first != low.first && low.second > 0.0) {
            printRatio(out, "growth",
                       stem + " (" + std::to_string(high.first) + " over " + std::to_string(low.first) + ")",
                       high.second / low.second);
        }
    }
    for (auto const& [name, byThreads] : m_throughput) {
        auto const one = byThreads.find(1);
        if (one == byThreads.end() || one->second <= 0.0 || byThreads.size() < 2) {
            continue;
        }
        // The inner map is ordered by thread count, so its last entry has the most threads.
        auto const most = std::prev(byThreads.end());
        printRatio(out, "scaling", name + " (" + std::to_string(most->first) + " threads over 1)",
                   most->second / one->second);
    }
    for (auto const& [name, ratio] : m_needRatio) {
        printRatio(out, "memory", name + " (resident growth over what the live elements need)", ratio);
    }
    for (auto const& [name, ratio] : m_heapRatio) {
        printRatio(out, "heap", name + " (live heap over the plain structs')", ratio);
    }
}

} // namespace vel::bench
