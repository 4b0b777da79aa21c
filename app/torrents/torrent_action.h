#pragma once
// What the user asks of one torrent row, carried out on the session and on
// the .torrent kept for it; it ends with the key out of the in-flight set
// and one event with the outcome.

#include <asio/awaitable.hpp>

#include <filesystem>
#include <memory>
#include <optional>

#include "model/records/row_parts.h"
#include "torrent/session/torrent_session.h"

namespace harvel::app {

asio::awaitable<void> action_task(std::shared_ptr<torrent::SessionHandles> handles, torrent::ListedKeys listed,
                                  model::TorrentSpec row_torrent, torrent::TorrentAction action,
                                  std::optional<std::filesystem::path> torrents_folder);

}  // namespace harvel::app
