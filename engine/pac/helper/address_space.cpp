// The address space in use read from /proc/self/statm, and RLIMIT_AS set
// above it.

#include "engine/pac/helper/address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace harvel::engine::detail {

bool hold_address_space(std::size_t growth) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages)) return false;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const rlim_t bound = pages * page + growth + address_space_headroom;
    const rlimit limit{.rlim_cur = bound, .rlim_max = bound};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace harvel::engine::detail
