#pragma once
// Why a torrent could not be added or looked up. The torrent layer raises
// it; the user's sentence for each kind is made by the application.

#include <cstdint>
#include <string>

namespace harvel::torrent {

struct TorrentError {
    // The order is stable: the sentence table keys on it.
    enum class Kind : std::uint8_t {
        NotATorrent,      // neither a magnet link nor a .torrent file
        UnsafeName,       // `text` is the file name that can't be written safely
        MetadataTimeout,  // no peer sent the file list in time
        Unknown,          // not in the list
        Engine,           // `text` is the torrent library's own words
    };

    Kind kind = Kind::Unknown;
    std::string text{};

    bool operator==(const TorrentError&) const = default;
};

}  // namespace harvel::torrent
