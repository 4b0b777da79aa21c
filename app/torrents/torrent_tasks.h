#pragma once
// The controller's short tasks: each calls one or two session operations
// and reports nothing back.

#include <asio/awaitable.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torrent/session/torrent_session.h"

namespace harvel::app {

// Starts the session when none runs; a start that fails does nothing.
asio::awaitable<void> keep_sharing_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                        std::vector<std::string> keys, bool on);

// A torrent row taken off the list: where its files are as the row holds
// them, the chosen folder and the row's destination (the torrent's own
// folder, renamed or not, for a torrent of several files).
struct TorrentRemoval {
    std::string key;
    bool delete_files = false;
    std::filesystem::path folder;
    std::filesystem::path destination;
};

// With a session the engine forgets the torrent (and deletes its files when
// asked), the session awaited past a task that holds it; without one the
// files are deleted from the kept .torrent's list where the row has them.
// Then its renames and its kept file go.
asio::awaitable<void> forget_task(std::shared_ptr<torrent::SessionHandles> handles, TorrentRemoval removal,
                                  std::optional<std::filesystem::path> torrents_folder);

}  // namespace harvel::app
