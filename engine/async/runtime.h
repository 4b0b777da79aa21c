#pragma once
// The async runtime downloads run on: one io_context served by a few named
// worker threads. Blocking file work goes to the blocking pool instead
// (blocking_pool.h); a runtime is torn down only once that pool has handed
// back every result, since the hand-over still touches the runtime.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>
#include <expected>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace harvel::engine {

class Runtime {
public:
    // `threads` 0: one per processor, at most 8. Throws std::system_error
    // when a worker cannot be started (the ones already started are stopped).
    explicit Runtime(unsigned threads = 0, std::string thread_name = "qrv-runtime");
    // The same, with the system's reason as the error instead of a throw.
    static std::expected<std::unique_ptr<Runtime>, std::string> start(
        unsigned threads = 0, std::string thread_name = "qrv-runtime");
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Waits for the blocking pool's hand-overs, then stops the workers;
    // tasks still suspended are destroyed with the context.
    ~Runtime();

    asio::any_io_executor executor() { return io_.get_executor(); }
    asio::io_context& context() { return io_; }

    // Runs `task` on the runtime and blocks the calling thread (which must
    // not be one of the runtime's) until it ends; its exception is thrown
    // here.
    template <typename T>
    T block_on(asio::awaitable<T> task) {
        auto future = asio::co_spawn(io_, std::move(task), asio::use_future);
        return future.get();
    }

private:
    void stop();

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

}  // namespace harvel::engine
