#pragma once
// `video-info` tells what a page holds (its qualities with the `-f` to pass
// back, its subtitle languages, or that it is a list); `video-get`
// downloads one quality with yt-dlp deciding and the engine fetching, with
// its progress every half second. Both run without the running program.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_video_info(CliCommand::VideoInfo info, CommandContext context);
asio::awaitable<CommandOutcome> run_video_get(CliCommand::VideoGet get, CommandContext context);

}  // namespace harvel::cli
