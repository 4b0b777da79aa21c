#pragma once
// A torrent about to become a row: the torrent as its look-up found it and
// what was chosen for it (by the user in the add-torrent window, or by the
// defaults of a torrent that came without one).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/categories/category.h"
#include "torrent/metainfo/torrent_info.h"

namespace harvel::app {

struct AddTorrentOutcome {
    std::optional<std::size_t> queue;  // the queue a row filed for later joins
    torrent::TorrentInfo torrent;
    // The user's name for the torrent's top entry (its only file, or its
    // folder); none: the torrent's own.
    std::optional<std::string> new_name;
    std::filesystem::path folder;
    std::optional<std::vector<std::uint64_t>> files;  // none: every file
    model::Category category;
    bool start = false;
    bool from_magnet = false;
    bool in_order = false;
    bool quiet = false;
};

// Added: the new row's id; none when nothing joined the list.
using TorrentAdded = std::optional<std::uint64_t>;

}  // namespace harvel::app
