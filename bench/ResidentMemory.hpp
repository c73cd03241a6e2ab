#pragma once
// The process's resident memory, as the kernel counts it (/proc/self/statm),
// for the measures that set memory against what the live elements need.

#include <cstddef>
#include <fstream>
#include <unistd.h>

namespace vel::bench {

inline std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace vel::bench
