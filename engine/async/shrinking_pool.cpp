// One queue under one lock. A thread counts as waiting only while it waits
// on the queue, so a job that finds more jobs queued than threads waiting
// starts a thread (up to the bound). A thread that ends moves its own
// handle to the ended ones, which the next start or the pool's end joins.

#include "engine/async/shrinking_pool.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>

#include "crash/native_handler.h"

namespace harvel::engine {

ShrinkingPool::ShrinkingPool(std::string name, unsigned most, std::chrono::milliseconds idle_end)
    : name_(name.substr(0, 15)), most_(std::max(most, 1u)), idle_end_(idle_end) {}

ShrinkingPool::~ShrinkingPool() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    work_.notify_all();
    // Threads take what is queued before they see the end; with none alive
    // (none could start) the queue is run here.
    while (!running_.empty() || !queue_.empty()) {
        if (running_.empty()) {
            auto job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            lock.lock();
            continue;
        }
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    join_ended(lock);
    lock.unlock();
    // The services go before the members they might reach.
    shutdown();
}

void ShrinkingPool::submit(std::move_only_function<void()> job) {
    // No thread at all: the job runs here rather than never.
    if (!try_submit(job)) job();
}

bool ShrinkingPool::try_submit(std::move_only_function<void()>& job) {
    std::unique_lock lock(mutex_);
    if (!ended_.empty()) join_ended(lock);
    queue_.push_back(std::move(job));
    if (queue_.size() > waiting_ && running_.size() < most_) {
        try {
            running_.emplace_front();
            running_.front() = std::thread([this, self = running_.begin()] { serve(self); });
        } catch (const std::system_error&) {
            running_.pop_front();
        }
    }
    if (running_.empty()) {
        job = std::move(queue_.back());
        queue_.pop_back();
        return false;
    }
    lock.unlock();
    work_.notify_one();
    return true;
}

unsigned ShrinkingPool::threads() const {
    const std::lock_guard lock(mutex_);
    return static_cast<unsigned>(running_.size());
}

void ShrinkingPool::serve(std::list<std::thread>::iterator self) {
    ::pthread_setname_np(::pthread_self(), name_.c_str());
    // A job that overflows its stack still reaches the crash handler.
    const crash::SignalStack signal_stack;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            auto job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it held goes before the thread waits again
            lock.lock();
            continue;
        }
        if (stopping_) break;
        ++waiting_;
        const bool woken = work_.wait_for(lock, idle_end_, [this] { return !queue_.empty() || stopping_; });
        --waiting_;
        if (!woken) break;
    }
    ended_.push_back(std::move(*self));
    running_.erase(self);
}

void ShrinkingPool::join_ended(std::unique_lock<std::mutex>& lock) {
    std::vector<std::thread> ended = std::move(ended_);
    ended_.clear();
    lock.unlock();
    for (std::thread& thread : ended) thread.join();
    lock.lock();
}

}  // namespace harvel::engine
