#pragma once
// A thread pool that starts a thread only when a job finds none waiting,
// never holds more than its bound, and lets a thread that has waited
// `idle_end` for work end; the next job starts one again. Its executor is an
// Asio executor (post, channels, any_io_executor take it). Jobs run in the
// order they were handed over; none is dropped: the pool's end runs what is
// queued and joins every thread.

#include <asio/execution.hpp>
#include <asio/execution_context.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace harvel::engine {

class ShrinkingPool : public asio::execution_context {
public:
    class executor_type;

    // `most` 0 counts as 1; `name` is cut to the kernel's 15 bytes.
    ShrinkingPool(std::string name, unsigned most, std::chrono::milliseconds idle_end);
    ShrinkingPool(const ShrinkingPool&) = delete;
    ShrinkingPool& operator=(const ShrinkingPool&) = delete;
    // Runs every queued job, then joins the threads.
    ~ShrinkingPool();

    executor_type get_executor() noexcept;

    // Hands `job` over; it runs on one of the pool's threads, or on the
    // caller's when no thread can be started and none is left to take it.
    void submit(std::move_only_function<void()> job);
    // As submit, but a job that no thread can take is left in `job`, unrun,
    // and the answer is false: for a caller that must not run it itself
    // (it holds a lock the job takes).
    bool try_submit(std::move_only_function<void()>& job);

    // Threads alive now (running a job or waiting for one).
    unsigned threads() const;
    unsigned most() const { return most_; }

private:
    void serve(std::list<std::thread>::iterator self);
    void join_ended(std::unique_lock<std::mutex>& lock);

    const std::string name_;
    const unsigned most_;
    const std::chrono::milliseconds idle_end_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::deque<std::move_only_function<void()>> queue_;
    std::list<std::thread> running_;
    std::vector<std::thread> ended_;  // joined by the next start or the end
    unsigned waiting_ = 0;
    bool stopping_ = false;
};

class ShrinkingPool::executor_type {
public:
    explicit executor_type(ShrinkingPool& pool) noexcept : pool_(&pool) {}

    ShrinkingPool& query(asio::execution::context_t) const noexcept { return *pool_; }
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }
    executor_type require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

    template <typename Function>
    void execute(Function&& function) const {
        pool_->submit(std::move_only_function<void()>(std::forward<Function>(function)));
    }

    bool operator==(const executor_type& other) const noexcept { return pool_ == other.pool_; }

private:
    ShrinkingPool* pool_;
};

inline ShrinkingPool::executor_type ShrinkingPool::get_executor() noexcept { return executor_type(*this); }

}  // namespace harvel::engine
