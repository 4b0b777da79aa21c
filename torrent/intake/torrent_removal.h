#pragma once
// A torrent's files deleted while no session runs, as the engine would have
// deleted them: its real files under the folder it was given, the engine's
// part file, then the folders that are left empty.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "torrent/metainfo/torrent_info.h"

namespace harvel::torrent {

struct NotDeleted {
    std::filesystem::path path;
    std::string error;  // the system's text
    bool operator==(const NotDeleted&) const = default;
};

// The engine's file for the pieces of unchosen files that it still holds.
std::filesystem::path part_file_path(const std::string& key, const std::filesystem::path& chosen);

// Only paths that lie inside `chosen` are touched; a file already gone is
// no failure. `root`, when given, is the torrent's own folder as it stands
// (renamed), in place of the one its name gives.
std::vector<NotDeleted> delete_torrent_files(const TorrentInfo& info, const std::filesystem::path& chosen,
                                             const std::optional<std::filesystem::path>& root = std::nullopt);

}  // namespace harvel::torrent
