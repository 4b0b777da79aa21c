#pragma once
// The one torrent session of the process: started by the first task that
// needs it, handed to every later one, stopped in order.

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/async/async_mutex.h"
#include "engine/net/adapter_binding.h"
#include "torrent/session/session_config.h"
#include "torrent/session/torrent_events.h"

namespace harvel::torrent {


// What the controller shares with the tasks that need the session.
struct SessionHandles {
    explicit SessionHandles(const asio::any_io_executor& executor) : executor(executor), slot_lock(executor) {}
    asio::any_io_executor executor;
    engine::AsyncMutex slot_lock;
    SharedSession slot;  // under slot_lock
    std::mutex lock;     // the four below
    std::optional<SessionConfig> wanted;
    std::optional<SessionConfig> started;
    RatePair download;
    RatePair upload;
    // The adapter downloads are bound to, read at each start (the program's
    // current binding); none: not bound.
    std::function<engine::AdapterBinding()> adapter_binding;
    std::mutex flight_lock;
    std::set<std::string> in_flight;  // keys a task renames or acts on
    std::mutex events_lock;
    std::vector<TorrentEvent> events;  // in arrival order
    // How often the resume data of changed torrents is saved (a test seam).
    std::chrono::milliseconds resume_every{std::chrono::seconds(30)};
};

// The running session, if any, without starting one: waits while a task
// holds the slot, so a session that task starts or stops is seen as it is.
asio::awaitable<SharedSession> running_torrent_session(SessionHandles& handles);

// The running session, or a new one; the error is for the user. The
// engine is made and the kept torrents restored on the blocking pool.
asio::awaitable<std::expected<SharedSession, std::string>> start_torrent_session(SessionHandles& handles,
                                                                                 ListedKeys listed);


}  // namespace harvel::torrent
