// The steady clock's waits: one timer per wait on the caller's executor.

#include "engine/async/job_clock.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace harvel::engine {
namespace {

class SteadyJobClock final : public JobClock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }

    asio::awaitable<void> wait_until(time_point at) override {
        asio::steady_timer timer(co_await asio::this_coro::executor, at);
        // as_tuple turns a cancelled timer's error into a value instead of an exception; the value
        // is dropped, so an early end returns just like reaching `at`.
        auto waiting = timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        co_await std::move(waiting);
    }
};

}  // namespace

std::shared_ptr<JobClock> steady_job_clock() {
    // Built by the first call, even when threads race; it has no fields, so concurrent waits share
    // no state through it.
    static const std::shared_ptr<JobClock> clock = std::make_shared<SteadyJobClock>();
    return clock;
}

}  // namespace harvel::engine
