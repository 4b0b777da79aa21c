#include "engine/serving/connection_pool.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace harvel::engine::serving {

ConnectionPool::ConnectionPool(std::size_t places, std::string thread_name)
    : places_(places), thread_name_(std::move(thread_name)) {}

ConnectionPool::~ConnectionPool() {
    {
        std::lock_guard lock(lock_);
        closed_ = true;
        ending_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool ConnectionPool::take_place() {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return closed_ || taken_ < places_; });
    if (closed_) return false;
    ++taken_;
    return true;
}

void ConnectionPool::give_back() {
    {
        std::lock_guard lock(lock_);
        --taken_;
    }
    changed_.notify_all();
}

void ConnectionPool::run(std::function<void()> job) {
    {
        std::lock_guard lock(lock_);
        jobs_.push_back(std::move(job));
        // A thread is started only when the waiting ones are fewer than the
        // jobs, so there are never more threads than places.
        if (idle_ < jobs_.size()) {
            ++idle_;
            threads_.emplace_back([this] { work(); });
        }
    }
    changed_.notify_all();
}

void ConnectionPool::close() {
    {
        std::lock_guard lock(lock_);
        closed_ = true;
    }
    changed_.notify_all();
}

void ConnectionPool::work() {
    ::pthread_setname_np(::pthread_self(), thread_name_.c_str());
    // A client gone while its answer is written must fail that write, not
    // end the program.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        ++idle_;
        --taken_;
        changed_.notify_all();
    }
}

}  // namespace harvel::engine::serving
