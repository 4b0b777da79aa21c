// Starting the workers (two to eight when the caller leaves the count to us)
// and a teardown that waits for the blocking pool to go quiet before the
// workers stop and again before the context goes.

#include "engine/async/runtime.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "crash/native_handler.h"
#include "engine/async/blocking_pool.h"

namespace harvel::engine {

Runtime::Runtime(unsigned threads, std::string thread_name) : work_(asio::make_work_guard(io_)) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    // The kernel keeps 15 characters of a thread's name.
    thread_name.resize(std::min<std::size_t>(thread_name.size(), 15));
    try {
        for (unsigned i = 0; i < threads; ++i) {
            threads_.emplace_back([this, thread_name] {
                pthread_setname_np(pthread_self(), thread_name.c_str());
                // A worker that overflows its stack still reaches the crash handler.
                const crash::SignalStack signal_stack;
                io_.run();
            });
        }
    } catch (...) {
        stop();
        throw;
    }
}

std::expected<std::unique_ptr<Runtime>, std::string> Runtime::start(unsigned threads,
                                                                    std::string thread_name) {
    try {
        return std::make_unique<Runtime>(threads, std::move(thread_name));
    } catch (const std::system_error& failure) {
        return std::unexpected(std::string(failure.what()));
    }
}

void Runtime::stop() {
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
}

Runtime::~Runtime() {
    const auto wait_for_blocking_jobs = [] {
        while (!blocking_jobs_done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // The jobs end while their tasks can still take what they give.
    wait_for_blocking_jobs();
    stop();
    // A task may have started a job after that first wait; it hands its
    // result to the stopped context, which must outlive the hand-over.
    wait_for_blocking_jobs();
}

}  // namespace harvel::engine
