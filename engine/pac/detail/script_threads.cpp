// Four threads made on first use and never destroyed, and the exit hook that
// stops the scripts, joins the threads and then shuts SpiderMonkey down.

#include "engine/pac/detail/script_threads.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/pac/detail/script_engine.h"
#include "engine/pac/detail/watchdog.h"

namespace harvel::engine::detail {
namespace {

// Several downloads may start together, each asking for its own address.
constexpr int thread_count = 4;

std::atomic<bool> stopping{false};

asio::thread_pool* pool = nullptr;

// SpiderMonkey's own clean-up at exit crashes unless it was shut down, and
// it may only be shut down once no context is left.
void stop_at_exit() {
    stopping = true;
    Watchdog::get().stop_all();
    pool->stop();
    pool->join();
    Watchdog::get().shut_down();
    stop_script_engine();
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
