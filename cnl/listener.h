#pragma once
// The Click'n'Load endpoint: plain HTTP on one address (the application's
// is 127.0.0.1:9666), served on a thread of its own, "cnl". Posts to
// "/flash/add" and "/flash/addcrypted2" go to the callback; every answer
// carries the headers that let a page read it across origins.

#include <asio/ip/tcp.hpp>

#include <expected>
#include <memory>
#include <system_error>

#include "cnl/post.h"
#include "cnl/post_limiter.h"

namespace harvel::cnl {

class Listener {
public:
    Listener(Listener&&) noexcept;
    Listener& operator=(Listener&&) noexcept;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // Stops serving and joins the thread: the port is free on return.
    ~Listener();

    const asio::ip::tcp::endpoint& address() const { return address_; }

    struct Server;

private:
    friend std::expected<Listener, std::error_code> start(const asio::ip::tcp::endpoint&, PostCallback, Clock);
    Listener() = default;
    std::unique_ptr<Server> server_;
    asio::ip::tcp::endpoint address_;
};

// The system's error when the address cannot be bound (EADDRINUSE when
// another socket holds it). `clock` paces the per-site limit.
std::expected<Listener, std::error_code> start(const asio::ip::tcp::endpoint& address, PostCallback callback,
                                               Clock clock = std::chrono::steady_clock::now);

}  // namespace harvel::cnl
