// The one pool, a few threads more than the cores, and the count of jobs
// still out that a runtime waits for before it is torn down.

#include "engine/async/blocking_pool.h"

#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <thread>

namespace harvel::engine {

namespace {

// A new thread takes its maker's name, and the pool is made on first use
// by whichever thread needs it (a runtime worker, most often): the maker
// carries the pool's name while it starts them, so that a list of threads
// tells the pool's from the runtime's.
class NamedWhileMaking {
public:
    explicit NamedWhileMaking(const char* name) {
        ::prctl(PR_GET_NAME, maker_.data(), 0, 0, 0);
        ::prctl(PR_SET_NAME, name, 0, 0, 0);
    }
    NamedWhileMaking(const NamedWhileMaking&) = delete;
    NamedWhileMaking& operator=(const NamedWhileMaking&) = delete;
    ~NamedWhileMaking() { ::prctl(PR_SET_NAME, maker_.data(), 0, 0, 0); }

private:
    std::array<char, 16> maker_{};
};

unsigned pool_threads(const NamedWhileMaking&) { return std::max(4u, std::thread::hardware_concurrency() + 2); }

}  // namespace

asio::thread_pool& blocking_pool() {
    // Writers of several downloads and a slow save may block at once; a few
    // threads more than the cores keep one stuck drive from holding up the
    // others. The name lasts until the pool's threads are started (the end
    // of the statement).
    static asio::thread_pool pool(pool_threads(NamedWhileMaking("qrv-blocking")));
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
