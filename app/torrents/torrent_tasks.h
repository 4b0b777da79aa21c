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

// With a session the engine forgets the torrent (and deletes its files when
// asked); without one the files are deleted from the kept .torrent's list.
// Then its renames and its kept file go.
asio::awaitable<void> forget_task(torrent::SharedSession session, std::string key, bool delete_files,
                                  std::filesystem::path folder, std::optional<std::filesystem::path> torrents_folder);

}  // namespace harvel::app
