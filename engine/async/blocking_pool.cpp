// The one pool, bounded a few threads above the cores, and the count of
// jobs still out that a runtime waits for before it is torn down.

#include "engine/async/blocking_pool.h"

#include <algorithm>
#include <thread>

namespace harvel::engine {

ShrinkingPool& blocking_pool() {
    // Writers of several downloads and a slow save may block at once; a few
    // threads more than the cores keep one stuck drive from holding up the
    // others. At idle none is left.
    static ShrinkingPool pool("qrv-blocking", std::max(4u, std::thread::hardware_concurrency() + 2),
                              std::chrono::duration_cast<std::chrono::milliseconds>(blocking_idle_end));
    return pool;
}

bool blocking_jobs_done() { return detail::blocking_jobs().load() == 0; }

namespace detail {
std::atomic<std::size_t>& blocking_jobs() {
    static std::atomic<std::size_t> count{0};
    return count;
}
}  // namespace detail

}  // namespace harvel::engine
