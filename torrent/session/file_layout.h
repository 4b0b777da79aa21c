#pragma once
// Where a torrent's files go on disk: under the caller's folder at the
// paths our checks passed, never at the engine's own spelling of the
// torrent's name.

#include <libtorrent/add_torrent_params.hpp>

#include <filesystem>
#include <optional>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::torrent {

// Every real file at `torrent_target_folder` joined with its path inside
// the torrent (the user's rename of a one-file torrent included), as the
// engine's renamed files against a save path of `chosen`; under `root`
// instead of the torrent's own folder when given.
void lay_out_files(lt::add_torrent_params& params, const TorrentInfo& info, const std::filesystem::path& chosen,
                   const std::optional<std::filesystem::path>& root = std::nullopt);

}  // namespace harvel::torrent
