#pragma once
// The peer blocklist's files in the torrents folder: the list the session
// loads, the address it came from, and the download while one runs. A list
// is fresh while it names the address the settings give and is younger
// than a week. The address is kept without its password: the file is
// readable by everyone, as the list is.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::app {

inline constexpr std::chrono::seconds blocklist_fresh_for{604'800};

struct BlocklistPaths {
    std::filesystem::path list;      // "blocklist.p2p"
    std::filesystem::path source;    // "blocklist.source", the address without its password
    std::filesystem::path download;  // "blocklist.download", with the engine's sidecar and part file beside it
};

BlocklistPaths blocklist_paths(const std::filesystem::path& torrents);

// What "blocklist.source" holds for the trimmed setting `source`.
std::string kept_blocklist_source(std::string_view source);

// `source` is the trimmed setting.
bool blocklist_is_fresh(const std::filesystem::path& torrents, std::string_view source,
                        std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

}  // namespace harvel::app
