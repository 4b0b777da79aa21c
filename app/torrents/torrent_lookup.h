#pragma once
// A torrent that came without a window to ask in (a paired device, the
// browser, the command line, a hand-over): its source read (a magnet link,
// .torrent bytes, a .torrent's path or web address) and its file list
// looked up through the torrent session, on the runtime.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/tasks/result_slot.h"
#include "app/wake/wake.h"
#include "engine/download.h"
#include "engine/http/headers.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

// The torrent, or why it could not be read or listed (for the user).
using TorrentLookup = std::expected<torrent::TorrentInfo, std::string>;
using TorrentLookupSlot = ResultSlot<TorrentLookup>;

struct LookupSource {
    std::string text;  // a magnet link, a path or a web address; the bytes when `is_bytes`
    bool is_bytes = false;
    // How a web address is fetched.
    std::pair<engine::DownloadOptions, engine::HeaderMap> fetch{};
};

// A .torrent's bytes, read from its path or fetched from its address, or
// why they could not be had (for the user).
using TorrentBytes = std::expected<std::string, std::string>;
using TorrentBytesSlot = ResultSlot<TorrentBytes>;

// Whether the source names a magnet link (its own case kept).
bool is_magnet_source(const LookupSource& source);

void start_torrent_lookup(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                          LookupSource source, std::shared_ptr<TorrentLookupSlot> slot, WakeFunction wake);

// Whether the text is a web address a .torrent is fetched from.
bool is_fetched_address(const std::string& text);
// A path's or web address's .torrent read on the runtime, not listed.
void start_torrent_read(const asio::any_io_executor& executor, LookupSource source,
                        std::shared_ptr<TorrentBytesSlot> slot, WakeFunction wake);

}  // namespace harvel::app
