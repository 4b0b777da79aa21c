#pragma once
// A torrent whose metainfo we have read: its name, its key (the v1 info
// hash as 40 lower-case hex digits) and its files, plus what the add
// dialog keeps of the look-up.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace harvel::torrent {

struct TorrentFile {
    std::filesystem::path path;  // inside the torrent: the name of a single-file torrent
    std::uint64_t size = 0;
    bool padding = false;        // BEP 47 attribute "p"

    bool operator==(const TorrentFile&) const = default;
};

struct TorrentInfo {
    std::string name;
    std::string info_hash;
    std::vector<TorrentFile> files;  // metainfo order, padding included
    std::string metainfo;            // the .torrent bytes
    std::vector<std::string> peers;  // the magnet link's own peers, then those met while the file list was sought
    std::uint32_t piece_length = 0;
};

}  // namespace harvel::torrent
