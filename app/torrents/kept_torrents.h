#pragma once
// The .torrent file the program keeps for each torrent row, named after
// its key, and the row's magnet link and destination.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/io_error.h"
#include "torrent/metainfo/torrent_info.h"
#include "torrent/session/session_config.h"

namespace harvel::app {

// `torrents_folder`/"files"/KEY.torrent.
std::filesystem::path kept_torrent_path(const std::filesystem::path& torrents_folder, const std::string& key);

// Through a temporary file of its own and a rename, so that two saves at
// once (the window thread's and a task's) never mix their bytes. No
// torrents folder: "no data folder".
std::expected<void, i18n::IoError> save_kept_torrent(const std::optional<std::filesystem::path>& torrents_folder,
                                                     const std::string& key, std::string_view bytes);

// The kept file's magnet link with its name and trackers; none when there
// is no file or its bytes are no torrent. `address` (the row's) lends it
// its peers.
std::optional<std::string> kept_torrent_magnet(const std::optional<std::filesystem::path>& torrents_folder,
                                               const std::string& key, std::string_view address = {});

// "magnet:?xt=urn:btih:KEY&dn=NAME", the name form-encoded.
std::string magnet_link_for(std::string_view key, std::string_view name);

// A torrent row's address: the torrent's magnet link with its trackers and
// an "x.pe" for each peer it was found through (the link's own first, the
// first row_magnet_peers of them: a busy swarm meets hundreds), so that a
// restart and "Copy magnet link" have them.
inline constexpr std::size_t row_magnet_peers = 32;
std::string row_magnet(const torrent::TorrentInfo& info);
// The first row_magnet_peers of `peers` ("host:port" texts) that a row's
// address keeps: a loopback peer only when `loopback_kept` (the loopback
// test mode, where every peer is one), since elsewhere it is this
// computer's own connection, no peer a restart finds.
std::vector<std::string> row_peers(const std::vector<std::string>& peers,
                                   bool loopback_kept = torrent::loopback_test_nodes().has_value());

// Where the download lands: a torrent of one real file, when that file is
// chosen, lands on it; any other lands in its folder.
std::filesystem::path torrent_destination(const torrent::TorrentInfo& info, const std::filesystem::path& folder,
                                          const std::optional<std::vector<std::uint64_t>>& selection);

}  // namespace harvel::app
