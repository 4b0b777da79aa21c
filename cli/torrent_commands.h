#pragma once
// `torrent-create` makes a .torrent of a file or folder; `torrent-info` and
// `torrent-get` list and download a magnet link or a .torrent file in a
// torrent session of their own (private_torrent_session.h), which a stop
// signal ends in order before the signal ends the process.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_torrent_create(CliCommand::TorrentCreate create, CommandContext context);
asio::awaitable<CommandOutcome> run_torrent_info(CliCommand::TorrentInfo info, CommandContext context);
asio::awaitable<CommandOutcome> run_torrent_get(CliCommand::TorrentGet get, CommandContext context);

}  // namespace harvel::cli
