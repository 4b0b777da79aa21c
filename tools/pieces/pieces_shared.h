#pragma once
// What the connections of one pieces download share. Plain mutexes guard
// what is only copied or updated; the refresh runs under an async lock,
// since it waits for yt-dlp.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/async/async_mutex.h"
#include "engine/request/plain_client.h"
#include "tools/pieces/key_cache.h"
#include "tools/pieces/pieces_download.h"
#include "tools/pieces/pieces_folder.h"

namespace harvel::tools::pieces {

struct RefreshState {
    std::uint32_t count = 0;
    std::optional<std::chrono::steady_clock::time_point> last_failed;
};

struct PiecesShared {
    PiecesShared(const asio::any_io_executor& executor, engine::PlainClient client_)
        : client(std::move(client_)), refresh_lock(executor) {}

    engine::HeaderMap headers;
    std::string cookie_host;
    PiecesLayout layout;
    std::chrono::milliseconds retry_delay{1'000};
    std::uint32_t retries = 5;
    std::chrono::milliseconds key_time_limit{30'000};
    engine::PlainClient client;
    std::shared_ptr<engine::Limiter> limiter;
    std::shared_ptr<engine::Limiter> own_limiter;     // the options' own speed limit
    std::shared_ptr<engine::Limiter> global_limiter;  // the options' global one, unless it is `limiter`
    engine::CancellationToken cancel;
    std::shared_ptr<PiecesProgress> progress;
    std::shared_ptr<AddressRefresher> refresher;

    std::mutex pieces_mutex;
    std::vector<Piece> pieces;
    std::atomic<std::uint64_t> generation{0};

    // One lock orders the hand-out, the pieces given back and the count of
    // running connections, so a piece given back by a closing connection is
    // always taken by one still running.
    std::mutex handout_mutex;
    std::uint64_t next_index = 0;
    std::vector<std::uint64_t> returned;
    std::uint32_t connection_count = 0;

    // False for a gallery file whose path was refused: never fetched.
    std::vector<bool> usable;

    KeyCache keys;
    engine::AsyncMutex refresh_lock;
    RefreshState refresh_state;

    bool files() const { return layout.paths.has_value(); }
    std::size_t piece_count() {
        std::lock_guard lock(pieces_mutex);
        return pieces.size();
    }
};

}  // namespace harvel::tools::pieces
