/*
 * Answers at once from the last stored figure and refreshes it in a detached coroutine. read()
 * decides under the lock whether a measurement is due, then spawns measure(), which takes the same
 * lock to store its result for later reads.
 */
#include "app/answers/free_space_cache.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <mutex>

namespace harvel::app {

// Shared by the cache and its measuring tasks; the other fields are read and written only while
// the lock is held.
struct FreeSpaceCache::Shared {
    std::mutex lock;
    std::optional<std::uint64_t> free;
    std::optional<Clock::Instant> started;
    std::filesystem::path folder;  // the one measured last
};

namespace {

// A failed or timed-out measurement keeps the value before it.
asio::awaitable<void> measure(std::shared_ptr<FreeSpaceCache::Shared> shared, std::filesystem::path folder,
                              engine::DiskQuery how, std::function<void()> measured);

}  // namespace

FreeSpaceCache::FreeSpaceCache(asio::any_io_executor runtime, engine::DiskQuery how, std::function<void()> measured)
    : runtime_(std::move(runtime)),
      how_(std::move(how)),
      measured_(std::move(measured)),
      shared_(std::make_shared<Shared>()) {}

std::optional<std::uint64_t> FreeSpaceCache::read(Clock::Instant now, const std::filesystem::path& folder) {
    std::optional<std::uint64_t> value;
    bool due = false;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->folder != folder) {
            // Another folder's value says nothing of this one.
            shared_->folder = folder;
            shared_->free.reset();
            shared_->started.reset();
        }
        value = shared_->free;
        due = !shared_->started || now - *shared_->started >= free_space_refresh;
        // Stamped at the start, so reads during a measurement don't pile up more of them, and a
        // failed one also waits out the pace. For one folder, after a start at 0 s a read at 4 s
        // starts nothing and one at 10 s does.
        if (due) shared_->started = now;
    }
    if (due) asio::co_spawn(runtime_, measure(shared_, folder, how_, measured_), asio::detached);
    return value;
}

namespace {

// Takes its arguments by value, since the coroutine can run on after the caller's folder is gone.
asio::awaitable<void> measure(std::shared_ptr<FreeSpaceCache::Shared> shared, std::filesystem::path folder,
                              engine::DiskQuery how, std::function<void()> measured) {
    const auto info = co_await engine::disk_space_info_timed(folder, std::move(how));
    if (!info) co_return;
    {
        std::lock_guard guard(shared->lock);
        // A measurement of a folder left meanwhile is not this one's.
        if (shared->folder != folder) co_return;
        shared->free = info->free;
    }
    // Called with the lock released, so the callback may itself call read() without deadlocking.
    if (measured) measured();
}

}  // namespace

}  // namespace harvel::app
