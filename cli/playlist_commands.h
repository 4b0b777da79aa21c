#pragma once
// `playlist-info` prints a list's entries as yt-dlp finds them;
// `playlist-get` downloads the entries that can be downloaded, one video
// job after another, into a folder named after the list.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_playlist_info(CliCommand::PlaylistInfo info, CommandContext context);
asio::awaitable<CommandOutcome> run_playlist_get(CliCommand::PlaylistGet get, CommandContext context);

}  // namespace harvel::cli
