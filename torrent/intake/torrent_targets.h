#pragma once
// Where a torrent's files go: a torrent of more than one real file gets a
// folder of its own named after it, one real file goes straight into the
// chosen folder. Padding files never count.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::torrent {

std::filesystem::path torrent_target_folder(const TorrentInfo& info, const std::filesystem::path& chosen);
// The real files already there (links followed; any error is absence).
std::vector<std::filesystem::path> torrent_file_targets(const TorrentInfo& info, const std::filesystem::path& chosen);
std::uint64_t payload_size(const TorrentInfo& info);
std::size_t real_file_count(const TorrentInfo& info);

}  // namespace harvel::torrent
