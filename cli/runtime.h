#pragma once
// The command line's own async runtime: one io_context run by a worker
// thread per logical processor. The calling thread blocks on the command.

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

namespace harvel::cli {

class CliRuntime {
public:
    // The error is the system's reason when a worker cannot be started.
    static std::expected<std::unique_ptr<CliRuntime>, std::string> start();
    CliRuntime(const CliRuntime&) = delete;
    CliRuntime& operator=(const CliRuntime&) = delete;
    // Waits for the engine's blocking jobs, then stops and joins the workers.
    ~CliRuntime();

    asio::io_context& context() { return io_; }

    // Runs `task` on the workers until it ends; its exception is thrown here.
    template <typename T>
    T run(asio::awaitable<T> task) {
        auto future = asio::co_spawn(io_, std::move(task), asio::use_future);
        return future.get();
    }

private:
    CliRuntime();
    void stop();

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::vector<std::thread> workers_;
};

}  // namespace harvel::cli
