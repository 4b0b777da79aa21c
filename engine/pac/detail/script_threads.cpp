// Four threads made on first use and never destroyed, and the exit hook that
// kills the helpers still running, ends the look-up waits and joins the
// threads.

#include "engine/pac/detail/script_threads.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/pac/detail/helper_process.h"
#include "engine/pac/detail/script_lookup.h"

namespace harvel::engine::detail {
namespace {

// Several downloads may start together, each asking for its own address.
constexpr int thread_count = 4;

std::atomic<bool> stopping{false};

asio::thread_pool* pool = nullptr;

// A thread still talking to a helper would keep the process from ending.
void stop_at_exit() {
    stopping = true;
    kill_all_helpers();
    stop_lookups();
    pool->stop();
    pool->join();
}

// Never destroyed: stop_at_exit ends its threads.
void make_pool() {
    pool = new asio::thread_pool(thread_count);
    std::atexit(stop_at_exit);
}

}  // namespace

asio::thread_pool& script_threads() {
    static std::once_flag made;
    std::call_once(made, make_pool);
    return *pool;
}

bool script_threads_stopping() { return stopping; }

void name_script_thread() { pthread_setname_np(pthread_self(), "qrv-pac"); }

}  // namespace harvel::engine::detail
