#pragma once
// File work that blocks (positional writes, fdatasync, sidecar saves, the
// finishing step) runs on a thread pool of its own, never on the runtime's
// workers: a slow disk must not stall the network side of every download.
// The pool's threads end when idle and start again with the next job.
// A job gets owned copies of what it needs, so the task that started it may
// go on, or be dropped, while it runs.

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/async/shrinking_pool.h"

namespace harvel::engine {

// The process's pool for blocking file work, made on first use: a few
// threads more than the cores at most, each ending after a few idle seconds.
ShrinkingPool& blocking_pool();
inline constexpr std::chrono::seconds blocking_idle_end{5};

// True when no job started through start_blocking is queued or running,
// including the hand-over of its result. A runtime whose tasks awaited
// blocking jobs must not be destroyed before that: the hand-over still
// touches the runtime after the awaiting task has resumed.
bool blocking_jobs_done();

namespace detail {
std::atomic<std::size_t>& blocking_jobs();
}  // namespace detail

// A blocking job started on a pool, awaited later. Its result stays in the
// job's channel until it is taken; dropping the handle leaves the job to run
// to its end and its result to be thrown away.
template <typename T>
class BlockingTask {
public:
    using Channel = asio::experimental::concurrent_channel<void(std::error_code, std::exception_ptr,
                                                                std::optional<T>)>;

    explicit BlockingTask(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

    // True once the job has ended; never waits.
    bool ready() {
        if (!outcome_) {
            channel_->try_receive(
                [this](std::error_code, std::exception_ptr failure, std::optional<T> value) {
                    outcome_.emplace(Outcome{failure, std::move(value)});
                });
        }
        return outcome_.has_value();
    }

    // The job's result; an exception it threw is thrown here. Not
    // cancellable: a job that writes must be seen to its end, or the caller
    // would not know which bytes reached the file.
    asio::awaitable<T> wait() {
        if (!ready()) {
            auto [error, failure, value] =
                co_await channel_->async_receive(asio::bind_cancellation_slot(
                    asio::cancellation_slot(), asio::experimental::as_tuple(asio::use_awaitable)));
            (void)error;
            outcome_.emplace(Outcome{failure, std::move(value)});
        }
        Outcome outcome = std::move(*outcome_);
        outcome_.reset();
        if (outcome.failure) std::rethrow_exception(outcome.failure);
        co_return std::move(*outcome.value);
    }

private:
    struct Outcome {
        std::exception_ptr failure;
        std::optional<T> value;
    };
    std::shared_ptr<Channel> channel_;
    std::optional<Outcome> outcome_;
};

namespace detail {

// The channel of a job about to be started on `pool` (the blocking pool or
// another Asio execution context). The job counts as running until
// hand_over has given its result.
template <typename T, typename Pool>
std::shared_ptr<typename BlockingTask<T>::Channel> open_job(Pool& pool) {
    blocking_jobs().fetch_add(1);
    return std::make_shared<typename BlockingTask<T>::Channel>(pool.get_executor(), 1);
}

// Gives a job's result, or what it threw, to its task. What the job held
// must be gone by then: the awaiting task may rely on being the last holder
// of a file.
template <typename T>
void hand_over(typename BlockingTask<T>::Channel& channel, std::exception_ptr failure,
               std::optional<T> value) {
    channel.try_send(std::error_code(), failure, std::move(value));
    blocking_jobs().fetch_sub(1);
}

}  // namespace detail

// Starts `job` on `pool` at once.
template <typename Pool, typename Job>
auto start_blocking(Pool& pool, Job job) {
    using T = std::invoke_result_t<Job&>;
    static_assert(!std::is_void_v<T>, "a blocking job answers a value");
    auto channel = detail::open_job<T>(pool);
    asio::post(pool, [channel, job = std::optional<Job>(std::move(job))]() mutable {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value.emplace((*job)());
        } catch (...) {
            failure = std::current_exception();
        }
        job.reset();
        detail::hand_over(*channel, failure, std::move(value));
    });
    return BlockingTask<T>(std::move(channel));
}

// Runs `job` on `pool` and resumes the awaiting task on its own executor
// with the result. Name the job before awaiting: g++ 12 destroys a lambda
// written inside a co_await expression twice.
template <typename Pool, typename Job>
auto run_blocking(Pool& pool, Job job) -> asio::awaitable<std::invoke_result_t<Job&>> {
    auto task = start_blocking(pool, std::move(job));
    co_return co_await task.wait();
}

template <typename Job>
auto run_blocking(Job job) -> asio::awaitable<std::invoke_result_t<Job&>> {
    co_return co_await run_blocking(blocking_pool(), std::move(job));
}

}  // namespace harvel::engine
