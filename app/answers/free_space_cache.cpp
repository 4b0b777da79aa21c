#include "app/answers/free_space_cache.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <mutex>

namespace harvel::app {

struct FreeSpaceCache::Shared {
    std::mutex lock;
    std::optional<std::uint64_t> free;
    std::optional<Clock::Instant> started;
};

namespace {

// A failed or timed-out measurement keeps the value before it.
asio::awaitable<void> measure(std::shared_ptr<FreeSpaceCache::Shared> shared, std::filesystem::path folder,
                              engine::DiskQuery how);

}  // namespace

FreeSpaceCache::FreeSpaceCache(asio::any_io_executor runtime, engine::DiskQuery how)
    : runtime_(std::move(runtime)), how_(std::move(how)), shared_(std::make_shared<Shared>()) {}

std::optional<std::uint64_t> FreeSpaceCache::read(Clock::Instant now, const std::filesystem::path& folder) {
    std::optional<std::uint64_t> value;
    bool due = false;
    {
        std::lock_guard guard(shared_->lock);
        value = shared_->free;
        due = !shared_->started || now - *shared_->started >= free_space_refresh;
        if (due) shared_->started = now;
    }
    if (due) asio::co_spawn(runtime_, measure(shared_, folder, how_), asio::detached);
    return value;
}

namespace {

asio::awaitable<void> measure(std::shared_ptr<FreeSpaceCache::Shared> shared, std::filesystem::path folder,
                              engine::DiskQuery how) {
    const auto info = co_await engine::disk_space_info_timed(std::move(folder), std::move(how));
    if (!info) co_return;
    std::lock_guard guard(shared->lock);
    shared->free = info->free;
}

}  // namespace

}  // namespace harvel::app
