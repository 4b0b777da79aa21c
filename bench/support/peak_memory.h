#pragma once
// The process's peak resident memory so far (VmHWM), in KiB; 0 when it
// can't be read.

#include <cstdio>

namespace harvel::bench {

inline long own_peak_kib() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long peak = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    std::fclose(status);
    return peak;
}

}  // namespace harvel::bench
