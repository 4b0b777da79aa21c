#pragma once
// A choice of files by their numbers in the torrent's full list (padding
// files counted, never chosen): checked before anything starts, since the
// engine would quietly pass over a number that names no file.

#include <cstdint>
#include <optional>
#include <span>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::torrent {

// The first number that names no file, or a padding file; none when all
// name real files.
std::optional<std::uint64_t> unknown_file_number(const TorrentInfo& info, std::span<const std::uint64_t> numbers);

}  // namespace harvel::torrent
