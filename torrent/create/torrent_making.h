#pragma once
// A BitTorrent v1 .torrent of a file or a folder: no trackers (peers find
// it through the DHT), pieces of 2 MiB whatever the size, SHA-1 hashes we
// compute ourselves so that a read failure names its file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace harvel::torrent {

inline constexpr std::uint32_t made_piece_length = 2 * 1024 * 1024;

struct MadeTorrent {
    std::string metainfo;   // the bencoded .torrent
    std::string info_hash;  // 40 lower-case hex digits
};

// The message names the path in double quotes; the cause is the system's text.
struct MakeFailure {
    std::string message;
    std::optional<std::string> cause;
    bool operator==(const MakeFailure&) const = default;
};

// Blocking: walks the folder and reads every byte.
std::expected<MadeTorrent, MakeFailure> make_torrent(const std::filesystem::path& path);

}  // namespace harvel::torrent
