#pragma once
// Why a torrent could not be added or looked up. The torrent layer raises
// it and shows it with `torrent_error_display` (the console prints that);
// the window's sentence for each kind is made by the application.

#include <cstdint>
#include <string>
#include <string_view>

namespace harvel::torrent {

struct TorrentError {
    // The order is stable: the sentence table keys on it.
    enum class Kind : std::uint8_t {
        NotATorrent,      // neither a magnet link nor a .torrent file
        UnsafeName,       // `text` is the file's whole path, `reason` why it can't be written
        MetadataTimeout,  // no peer sent the file list in time
        Unknown,          // not in the list
        Engine,           // `text` is the torrent library's own words
        AlreadyListed,    // the session already holds this torrent
        BadMagnetHash,    // a magnet link whose info hash can't be read
    };

    Kind kind = Kind::Unknown;
    std::string text{};
    std::string reason{};  // UnsafeName only: one of the fixed texts of names/name_check.h

    bool operator==(const TorrentError&) const = default;
};

TorrentError unsafe_name(std::string path, std::string_view reason);
TorrentError engine_error(std::string text);

// The error's own text: lower case first, no full stop, its control
// characters escaped.
std::string torrent_error_display(const TorrentError& error);

}  // namespace harvel::torrent
