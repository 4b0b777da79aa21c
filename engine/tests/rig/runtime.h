#pragma once
// The runtime the engine tests run tasks on: worker threads like the
// program's, each task on a strand of its own as a download's is, and an
// end that waits for the blocking pool's jobs so no test leaves one running.

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <future>
#include <thread>
#include <vector>

#include "engine/async/blocking_pool.h"

namespace harvel::engine::test {

class Runtime {
public:
    explicit Runtime(unsigned threads = 4) {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { io_.run(); });
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime() {
        while (!blocking_jobs_done()) std::this_thread::yield();
        work_.reset();
        io_.stop();
        for (auto& thread : threads_) thread.join();
    }

    template <typename T>
    std::future<T> spawn(asio::awaitable<T> task) {
        return asio::co_spawn(asio::make_strand(io_), std::move(task), asio::use_future);
    }
    template <typename T>
    T run(asio::awaitable<T> task) {
        return spawn(std::move(task)).get();
    }

    asio::io_context& io() { return io_; }

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    std::vector<std::thread> threads_;
};

}  // namespace harvel::engine::test
