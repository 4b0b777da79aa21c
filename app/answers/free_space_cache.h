#pragma once
// A folder's free space, measured off the window thread (the list answer's,
// the Add torrent window's): a reader takes the last value under the lock
// and never waits, and a measurement older than the refresh pace, or of
// another folder, starts a new one on the engine's blocking pool under its
// time limit, so a hung network folder holds only a pool thread.

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/clock.h"
#include "engine/tasks/disk_checks.h"

namespace harvel::app {

inline constexpr std::chrono::seconds free_space_refresh{10};

class FreeSpaceCache {
public:
    // `measured`, when given, is called from the measuring thread after each
    // new value (a window's wake).
    explicit FreeSpaceCache(asio::any_io_executor runtime, engine::DiskQuery how = {},
                            std::function<void()> measured = {});

    // The value last measured for `folder` (none before its first success);
    // starts a new measurement when none was ever started, the last one
    // started `free_space_refresh` ago or more, or was of another folder.
    // A refresh shows in later reads only.
    std::optional<std::uint64_t> read(Clock::Instant now, const std::filesystem::path& folder);

    // Held by the measuring task too, which may outlive the cache.
    struct Shared;

private:
    asio::any_io_executor runtime_;
    engine::DiskQuery how_;
    std::function<void()> measured_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace harvel::app
