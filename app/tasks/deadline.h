#pragma once
// A time limit over a whole exchange (answer and body together): a timer
// that cancels a token when it runs out, handed to every step of the
// exchange, and stopped with the deadline.

#include <asio/any_io_executor.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>

#include "engine/async/cancellation.h"

namespace harvel::app {

class Deadline {
public:
    Deadline(const asio::any_io_executor& executor, std::chrono::milliseconds after) : timer_(executor, after) {
        timer_.async_wait([cancel = cancel_](const std::error_code& failed) {
            if (!failed) cancel.cancel();
        });
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() { timer_.cancel(); }

    const engine::CancellationToken& token() const { return cancel_; }
    bool passed() const { return cancel_.is_cancelled(); }

private:
    engine::CancellationToken cancel_;
    asio::steady_timer timer_;
};

}  // namespace harvel::app
