#pragma once
// A torrent row's start: the torrent found in the session (restored paused)
// and resumed, or added again from the .torrent kept for it (a row that
// came as a magnet link alone has its file list looked up and kept first;
// at a row's first start the folder is looked at for files of its names),
// with the peers its address names, then given the row's limits and piece
// order. Its outcome is the task state the row reads every frame.

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/engine_calls.h"
#include "torrent/session/lookup_stop.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

struct TorrentWaiting {};
struct TorrentRunning {
    torrent::SharedSession session;
};
struct TorrentFailed {
    std::string error;  // for the user
};
using TorrentTaskState = std::variant<TorrentWaiting, TorrentRunning, TorrentFailed>;

// A torrent's own limits, bytes per second.
struct OwnLimits {
    bool download_on = false;
    std::uint64_t download = 0;
    bool upload_on = false;
    std::uint64_t upload = 0;
};

// What the row's transfer and its tasks share, each under its own lock,
// taken limits before piece order and never across a suspension. The
// hand-overs to the engine run one at a time under `hand_over`, which the
// window thread never takes: each reads the cells' latest values, so the
// last value set holds whatever order the runtime runs them in.
struct TorrentCells {
    std::mutex hand_over;
    std::mutex limits_lock;
    OwnLimits limits;
    std::mutex order_lock;
    std::uint8_t piece_order = 2;  // 0 in order, 1 with the file ends first, 2 normal
    std::mutex state_lock;
    TorrentTaskState state;  // written by the start task only
    // The torrent's file list as the start found it, so that the window
    // never asks the engine for it.
    std::mutex files_lock;
    std::optional<torrent::TorrentFiles> files;
    // A magnet link's look-up: stopped with the row; true while it runs; the
    // listing it found until the row takes it to fill itself in.
    std::shared_ptr<torrent::LookupStop> lookup_stop = std::make_shared<torrent::LookupStop>();
    std::mutex listing_lock;
    bool looking_up = false;
    std::optional<torrent::TorrentInfo> listing;
};

struct TorrentStart {
    std::string key;
    std::filesystem::path folder;
    std::optional<std::vector<std::uint64_t>> files;  // none: every file
    std::optional<std::filesystem::path> torrents_folder;
    // Where the row's download lies: a torrent of several files whose
    // folder was renamed comes back in it, not under the torrent's name.
    std::optional<std::filesystem::path> destination = std::nullopt;
    // The row's address: the peers its "x.pe" names are called at each
    // start, and a magnet link without a kept .torrent is looked up.
    std::string address = {};
    // The row's first start from the .torrent kept as it came: refused,
    // as a magnet link's listing is, where files of its names are already.
    bool check_folder = false;
};

asio::awaitable<void> start_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                 TorrentStart start, std::shared_ptr<TorrentCells> cells);

}  // namespace harvel::app
