#pragma once
// The add-torrent window's look-up: a magnet link, the web address of a
// .torrent file or a .torrent file on disk, listed by the torrent session
// without being added, the listing or one sentence left in the window's
// slot. The task holds the session's handles, the slot and the wake only,
// so the window may close before it ends; its answer is then dropped.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/download.h"
#include "engine/http/headers.h"
#include "engine/url.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/intake/lookup_progress.h"
#include "torrent/session/lookup_stop.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

// A magnet link has this long to bring its file list from peers.
inline constexpr std::chrono::seconds add_torrent_lookup_limit{180};

struct MagnetSource {
    std::string link;
};
// Fetched with the window's prepared request.
struct TorrentAddressSource {
    engine::DownloadOptions options;
    engine::HeaderMap headers;
    engine::Url address;
};
struct TorrentFileSource {
    std::filesystem::path path;
};
using AddTorrentSource = std::variant<MagnetSource, TorrentAddressSource, TorrentFileSource>;

// A path as typed or pasted: only its surrounding double quotes go.
TorrentFileSource torrent_file_source(std::string_view typed);

// The listing, or the sentence the window shows.
using AddTorrentAnswer = std::variant<torrent::TorrentInfo, std::string>;
using AddTorrentSlot = ResultSlot<AddTorrentAnswer>;

struct AddTorrentLookup {
    AddTorrentSource source;
    std::shared_ptr<torrent::SessionHandles> handles;
    torrent::ListedKeys listed;
    std::shared_ptr<AddTorrentSlot> slot;
    // What a local file that cannot be read shows.
    std::string unreadable_message;
    WakeFunction wake;
    std::chrono::milliseconds limit = add_torrent_lookup_limit;
    // The peers sought for a magnet link, for the window to show.
    std::shared_ptr<torrent::MagnetLookup> progress = nullptr;
    // The window's "Stop": no answer is wanted any more.
    std::shared_ptr<torrent::LookupStop> stop = nullptr;
};

asio::awaitable<void> add_torrent_lookup_task(AddTorrentLookup lookup);
// Detached on `runtime`.
void start_add_torrent_lookup(const asio::any_io_executor& runtime, AddTorrentLookup lookup);

}  // namespace harvel::app
