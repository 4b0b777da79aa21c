#pragma once
// The threads that serve one listening socket's connections, one each, at
// most a fixed number at once. The accept loop takes a place before it
// accepts, so clients beyond the limit wait in the system's queue.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harvel::engine::serving {

class ConnectionPool {
public:
    // Each thread is named `thread_name` (at most 15 bytes).
    ConnectionPool(std::size_t places, std::string thread_name);
    // Waits for every connection still served.
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // Waits for a free place; false once the pool is closed.
    bool take_place();
    void give_back();
    // Runs `job` in the place taken last; the place frees when it returns.
    void run(std::function<void()> job);
    // Wakes a wait for a place; the connections served run on.
    void close();

private:
    void work();

    const std::size_t places_;
    const std::string thread_name_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t taken_ = 0;
    std::size_t idle_ = 0;
    bool closed_ = false;
    bool ending_ = false;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
};

}  // namespace harvel::engine::serving
