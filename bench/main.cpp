// Runs the benchmarks, then prints each measure's ratio to its baseline.

#include "bench/RatioReporter.hpp"

#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    vel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << '\n';
    reporter.printRatios(std::cout);
    benchmark::Shutdown();
    return 0;
}
