// The load over the cores this process may run on, read as checks.py does.

#include "testing/patience.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace harvel::testing {
namespace {

double load_per_core() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    if (!(file >> load)) return 1.0;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores in the process's affinity mask, not the machine's: a load of 8 on 4
    // permitted cores gives 2.
    const int cores = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
    return load / std::max(1, cores);
}

double named_patience() {
    const char* named = std::getenv("HARVEL_TEST_PATIENCE");
    if (!named) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(named, &end);
    // The whole value must be a number: "2x" counts as 1.
    return end != named && *end == '\0' ? value : 1.0;
}

}  // namespace

double patience() {
    // The cap of 3 binds the measured load alone, so a named 5 stands, while a named 0.5 can't go
    // below 1. Measured once, so all waits in a run stretch alike.
    static const double once = std::max(named_patience(), std::clamp(load_per_core(), 1.0, 3.0));
    return once;
}

std::chrono::milliseconds within(std::chrono::milliseconds idle) {
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(
        static_cast<double>(idle.count()) * patience()));
}

}  // namespace harvel::testing
