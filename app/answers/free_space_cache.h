#pragma once
// The list answer's free space, measured off the window thread: the answer
// reads the last value under the lock and never waits, and a measurement
// older than the refresh pace starts a new one on the engine's blocking pool
// under its time limit, so a hung network folder holds only a pool thread.

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/core/clock.h"
#include "engine/tasks/disk_checks.h"

namespace harvel::app {

inline constexpr std::chrono::seconds free_space_refresh{10};

class FreeSpaceCache {
public:
    explicit FreeSpaceCache(asio::any_io_executor runtime, engine::DiskQuery how = {});

    // The value last measured (none before the first success); starts a new
    // measurement of `folder` when none was ever started or the last one
    // started `free_space_refresh` ago or more. A refresh shows in later
    // reads only.
    std::optional<std::uint64_t> read(Clock::Instant now, const std::filesystem::path& folder);

    // Held by the measuring task too, which may outlive the cache.
    struct Shared;

private:
    asio::any_io_executor runtime_;
    engine::DiskQuery how_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::app
