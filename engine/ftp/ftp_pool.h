#pragma once
// The idle logged-in control connections of one FTP download, so that its
// connections reuse each other's logins. The pool belongs to one target:
// every connection in it goes to the same server with the same
// credentials and security, so any serves any taker.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace harvel::engine {

class FtpConnection;

class FtpPool {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Keeps at most `capacity` connections (0 counts as 1, above 128 as 128).
    explicit FtpPool(std::uint32_t capacity);
    ~FtpPool();

    // Drops every connection idle for 30 whole seconds or more, then hands
    // out the one put back last; nothing when none is left.
    std::unique_ptr<FtpConnection> take();
    // Keeps the connection with the current instant, or closes it when the
    // pool is full. Idle connections are not pruned here.
    void put_back(std::unique_ptr<FtpConnection> connection);

    std::size_t size() const;
    std::size_t capacity() const { return capacity_; }

    // The time source of the idle rule; tests put in their own before the
    // pool is used.
    void use_clock(Clock clock);

  private:
    struct Idle {
        std::unique_ptr<FtpConnection> connection;
        std::chrono::steady_clock::time_point since;
    };

    const std::size_t capacity_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::vector<Idle> idle_;  // oldest first
};

}  // namespace harvel::engine
