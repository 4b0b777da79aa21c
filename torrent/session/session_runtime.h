#pragma once
// The session's part on the async runtime: its strand, where the engine's
// alerts are taken and its files written, the lock that lets adds reach
// the engine one at a time, and the one held while the kept torrents'
// names are looked up, which a resume waits for.

#include <asio/any_io_executor.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <chrono>
#include <functional>
#include <string>

#include "engine/async/async_mutex.h"

namespace harvel::torrent {

struct SessionRuntime {
    explicit SessionRuntime(const asio::any_io_executor& executor)
        : strand(asio::make_strand(executor)), add_lock(executor), kept_names_lock(executor), resume_timer(strand) {}
    asio::strand<asio::any_io_executor> strand;
    engine::AsyncMutex add_lock;
    // Held from the session's start until the kept torrents' trackers and
    // web seeds on names left out are gone: no kept torrent, back paused,
    // calls any of them before (a proxy that looks names up itself would
    // take any name to any address, past the engine's IP filter).
    engine::AsyncMutex kept_names_lock;
    asio::steady_timer resume_timer;
    // Test seam: told when an add enters (true) and leaves (false) the engine.
    std::function<void(bool entering)> add_hook;
};

// How often every managed torrent's changed resume data is saved.
inline constexpr auto resume_interval = std::chrono::seconds(30);

}  // namespace harvel::torrent
