#pragma once
// The threads the channel's blocking exchanges run on, off the protocol
// thread: a fixed number of named threads over a queue, so overlapping
// tool calls wait for a thread instead of adding threads.

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

namespace harvel::mcp {

class BlockingPool {
public:
    // Threads named "mcp exchange"; throws as std::thread does when one
    // cannot start.
    explicit BlockingPool(std::size_t threads);
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    asio::io_context::executor_type executor() { return queue_.get_executor(); }
    // Lets the work in hand finish, drops what waits, and joins.
    void stop();

private:
    asio::io_context queue_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::vector<std::thread> threads_;
};

}  // namespace harvel::mcp
