#pragma once
// A torrent fetched by a premium-link service instead of the BitTorrent
// engine: the handle the application keeps per row, and the state its
// hand-off task writes and the window thread reads every frame. The state
// is behind one blocking lock, held for single updates and reads only; a
// reader may take the running file download's own lock inside it, and
// nothing takes the two the other way round.

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debrid/outcome.h"
#include "debrid/registry.h"
#include "engine/async/cancellation.h"
#include "engine/download.h"
#include "model/records/row_parts.h"

namespace harvel::debrid {

// The row's record of a listed file saved under a numbered name.
using model::PlacedFile;

// What the application hands over for one torrent row.
struct HandOffRequest {
    engine::DownloadOptions options;  // for every file of the torrent
    engine::Url link;                 // a magnet link or a .torrent file's address
    std::filesystem::path folder;
    std::optional<std::string> transfer;  // the service's id from an earlier run
    std::optional<std::string> name;      // the row's name of the torrent
    std::chrono::nanoseconds poll_interval = std::chrono::seconds(5);
    std::uint64_t account = 0;
    std::vector<PlacedFile> placed;       // the row's record from earlier runs
};

struct RemoteLogLine {
    std::chrono::system_clock::time_point at;
    std::string text;
};

// The service is fetching the torrent, with its fraction done when it tells.
struct ServiceProgress {
    std::optional<float> fraction;
};

struct RemoteTorrentState {
    std::optional<std::uint64_t> size;
    std::optional<DebridError> error;
    std::vector<RemoteLogLine> log;
    std::vector<std::filesystem::path> written;
    std::vector<PlacedFile> placed;
    std::optional<std::string> transfer;
    std::optional<std::string> message;
    std::optional<std::filesystem::path> path;
    std::optional<ServiceProgress> progress;
    std::string service;
    std::uint64_t done_bytes = 0;
    std::optional<engine::DownloadHandle> download;
    bool folder_existed = false;
    engine::DownloadStatus outcome = engine::DownloadStatus::Starting;
};

class SharedRemoteState {
public:
    // Runs `update` on the state under the lock.
    template <class F>
    decltype(auto) with(F&& update) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(update)(state_);
    }
    template <class F>
    decltype(auto) with(F&& read) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(read)(state_);
    }
    // Appends a line stamped with the system clock.
    void log(std::string text);

private:
    mutable std::mutex mutex_;
    RemoteTorrentState state_;
};

class RemoteTorrent {
public:
    // Spawns the hand-off on `runtime`, detached; never fails. Without a
    // client for the request's account the task fails with SignIn.
    static RemoteTorrent start(const AccountRegistry& registry, HandOffRequest request,
                               const asio::any_io_executor& runtime);

    // The service's name and fraction while it fetches the torrent.
    std::optional<std::pair<std::string, std::optional<float>>> progress() const;
    std::vector<std::filesystem::path> files() const;
    // The request's record with the files this run saved under numbered names.
    std::vector<PlacedFile> placed() const;
    // A fresh hand-off of several files found its folder holding entries.
    bool folder_existed() const;
    std::optional<std::string> transfer_id() const;
    // Only a file download that runs now is limited.
    void set_speed_limit(std::optional<std::uint64_t> limit) const;
    void cancel() const;
    // The whole hand-off as one engine download.
    engine::DownloadSnapshot snapshot() const;
    void log(std::string text) const { state_->log(std::move(text)); }

    const std::shared_ptr<SharedRemoteState>& state() const { return state_; }

private:
    RemoteTorrent(engine::Url link, std::shared_ptr<SharedRemoteState> state,
                  engine::CancellationToken cancel);

    engine::Url link_;
    std::shared_ptr<SharedRemoteState> state_;
    engine::CancellationToken cancel_;
};

// The state as one engine snapshot (see remote_torrent.cpp); `running` is
// the running download's snapshot when one runs.
engine::DownloadSnapshot remote_snapshot(const RemoteTorrentState& state, const engine::Url& link,
                                         const std::optional<engine::DownloadSnapshot>& running);

}  // namespace harvel::debrid
