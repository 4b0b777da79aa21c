#pragma once
// What the progress window shows of a torrent row: the session's snapshot
// of it, its files with their choice and progress, the extra record the
// statistics thread keeps for a watched torrent, and the same as the
// window's `TorrentView`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/engine_calls.h"
#include "torrent/view/torrent_view.h"
#include "torrent/watch/torrent_numbers.h"

namespace harvel::app {

struct TorrentFileRow {
    std::uint64_t index = 0;  // in the torrent's file list, padding counted
    torrent::TorrentFile entry;
    bool selected = true;
    std::uint64_t done = 0;
    bool operator==(const TorrentFileRow&) const = default;
};

struct TorrentRowDetails {
    torrent::TorrentSnapshot snapshot;
    std::vector<TorrentFileRow> files;  // padding left out
    torrent::TorrentDetails extra;
    std::uint32_t piece_length = 0;
    bool operator==(const TorrentRowDetails&) const = default;
};

// The record from its parts: `files` none while the torrent has no file
// list; `selected` none means every file.
TorrentRowDetails details_from(torrent::TorrentSnapshot snapshot, const std::optional<torrent::TorrentFiles>& files,
                               const std::optional<std::vector<std::uint32_t>>& selected, torrent::TorrentDetails extra);

// None when the session does not list the torrent. Asks the engine for the
// file list: for tasks, not the window thread.
std::optional<TorrentRowDetails> torrent_details(torrent::TorrentSession& session, const std::string& key);

torrent::TorrentView torrent_view_of(const TorrentRowDetails& details);

}  // namespace harvel::app
