#pragma once
// A torrent started from its listing: the metainfo the look-up gave (no
// second fetch of the file list), the peers met while listing as its first
// peers, the files already in the folder checked and kept where they match.
// The console's torrent-get and the application's rows both start so.

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/torrent_session.h"
#include "torrent/torrent_error.h"

namespace harvel::torrent {

// `folder` is the chosen folder (torrent_target_folder decides below it);
// `files` none: every file; `root` the torrent's own folder when it no
// longer has the torrent's name. The key, which is the listing's info hash.
asio::awaitable<std::expected<std::string, TorrentError>> start_torrent_from_listing(
    SharedSession session, const TorrentInfo& listing, std::filesystem::path folder,
    std::optional<std::vector<std::uint64_t>> files, std::optional<std::filesystem::path> root = std::nullopt);

}  // namespace harvel::torrent
