#include "cli/runtime.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/blocking_pool.h"

namespace harvel::cli {

CliRuntime::CliRuntime() : work_(asio::make_work_guard(io_)) {}

std::expected<std::unique_ptr<CliRuntime>, std::string> CliRuntime::start() {
    std::unique_ptr<CliRuntime> runtime(new CliRuntime());
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (unsigned i = 0; i < count; ++i) {
            runtime->workers_.emplace_back([io = &runtime->io_] { io->run(); });
        }
    } catch (const std::system_error& failure) {
        return std::unexpected(std::string(failure.what()));
    }
    return runtime;
}

void CliRuntime::stop() {
    // A blocking job's hand-over still touches the runtime after the task
    // that awaited it has gone on.
    while (!engine::blocking_jobs_done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    work_.reset();
    io_.stop();
    for (std::thread& worker : workers_) worker.join();
}

CliRuntime::~CliRuntime() { stop(); }

}  // namespace harvel::cli
