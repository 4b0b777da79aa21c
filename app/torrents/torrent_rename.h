#pragma once
// A finished torrent's file or folder renamed after the fact: the torrent
// taken out of the engine (its piece state, files, paused state, limits and
// download mode noted), the rename done on disk, and the torrent put back at
// the new place when it is to go on sharing, its pieces trusted.

#include <asio/awaitable.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/moves/deferred_rename.h"
#include "app/tasks/result_slot.h"
#include "model/records/row_parts.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

// The path after the rename (none when it did not happen) and what went wrong.
struct TorrentRenamed {
    std::optional<std::filesystem::path> path;
    std::optional<std::string> error;
};

// One try of the rename on disk (a test seam; `rename_finished_file` in use).
using RenameStep =
    std::function<std::expected<std::filesystem::path, i18n::IoError>(const std::filesystem::path&, PlannedRename, bool)>;

struct TorrentRename {
    model::TorrentSpec row_torrent;
    std::filesystem::path source;
    PlannedRename plan;
    bool is_folder = false;
    bool keep_sharing = false;
    std::optional<std::filesystem::path> torrents_folder;
    RenameStep step;
    std::shared_ptr<ResultSlot<TorrentRenamed>> reply;
};

// Takes the key out of the in-flight set as it ends, then answers.
asio::awaitable<void> rename_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                  TorrentRename rename);

}  // namespace harvel::app
