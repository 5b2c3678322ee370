#pragma once

#include <unistd.h>

#include <fstream>

namespace quarn {

// The process's resident memory in bytes (the second field of /proc/self/statm, in pages).
inline double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace quarn
