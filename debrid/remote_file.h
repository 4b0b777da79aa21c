#pragma once
// A torrent's files as a service lists them once it holds the torrent, and
// one question's verdict on the service's transfer.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "debrid/transfer_state.h"

namespace harvel::debrid {

struct RemoteFile {
    std::string path;        // the service's own path text, "/" between folders; may be empty
    std::string link;        // where the file is downloaded from
    std::uint64_t size = 0;  // 0 when the service gives none
    bool operator==(const RemoteFile&) const = default;
};

// The service holds the torrent: its name and every file, in its order.
struct TorrentReady {
    std::string name;
    std::vector<RemoteFile> files;
    bool operator==(const TorrentReady&) const = default;
};

using TransferStep = std::variant<InProgress, TorrentReady, TransferFailed>;

}  // namespace harvel::debrid
