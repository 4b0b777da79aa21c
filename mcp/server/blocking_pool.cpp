// Each thread runs the queue's io_context until it is stopped.

#include "mcp/server/blocking_pool.h"

#include <pthread.h>

namespace harvel::mcp {

// Starts the threads that run one shared queue, with a work guard that keeps run() from returning
// while the queue is empty.
BlockingPool::BlockingPool(std::size_t threads) : work_(asio::make_work_guard(queue_)) {
    try {
        for (std::size_t at = 0; at < threads; ++at) {
            threads_.emplace_back([this] {
                ::pthread_setname_np(::pthread_self(), "mcp exchange");
                queue_.run();
            });
        }
    } catch (...) {
        // The destructor doesn't run when a constructor throws, and destroying a joinable
        // std::thread ends the program.
        stop();
        throw;
    }
}

BlockingPool::~BlockingPool() { stop(); }

void BlockingPool::stop() {
    work_.reset();
    queue_.stop();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

}  // namespace harvel::mcp
