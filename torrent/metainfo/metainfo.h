#pragma once
// .torrent bytes read by the BitTorrent engine's metainfo reader, and
// checked on the names exactly as the metainfo spells them: the engine
// quietly drops ".." and replaces characters, so its own file list would
// pass what must be refused. Engine headers stay inside this folder; its
// exceptions become `TorrentError`.

#include <filesystem>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "torrent/metainfo/torrent_info.h"
#include "torrent/torrent_error.h"

namespace harvel::torrent {

inline constexpr std::string_view v2_only_text = "this torrent is BitTorrent v2 only, which Harvel doesn't download";

// None when the bytes may be added: metainfo with a v1 info hash whose
// file list passes `check_file_list`.
std::optional<TorrentError> check_torrent_bytes(std::string_view bytes);

// The checked torrent with the user's rename of its one file applied
// (from the rename table in memory).
std::expected<TorrentInfo, TorrentError> read_torrent_info(std::string_view bytes);

// "magnet:?xt=urn:btih:HASH", "&dn=" and the name when it has one, then
// "&tr=" for each of its trackers; none for bytes that are not metainfo.
std::optional<std::string> magnet_from_torrent(std::string_view bytes);

// The key (the v1 info hash, 40 lower-case hex digits) a magnet link
// names, read as the engine reads links; none for a link it refuses or
// one of a v2-only torrent.
std::optional<std::string> magnet_key(std::string_view link);

// Whether a magnet link names a v1 hash ("xt=urn:btih:") that is neither
// 40 hex digits nor 32 base32 letters, which the engine may take as a hash
// of its own reading.
bool names_unreadable_hash(std::string_view link);

// The path of the torrent's only file as the engine gives it; none for
// bytes that don't parse or a torrent of more than one file.
std::optional<std::filesystem::path> single_file_path_of(std::string_view bytes);

}  // namespace harvel::torrent
