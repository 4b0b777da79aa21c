#pragma once
// A torrent's files as `torrent-info` prints them.

#include <nlohmann/json.hpp>

#include <span>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::cli {

// One item per real file: "index" (its place among all files, padding
// counted), "path" (a name that isn't UTF-8 with U+FFFD), "size".
nlohmann::json torrent_files_json(std::span<const torrent::TorrentFile> files);

}  // namespace harvel::cli
