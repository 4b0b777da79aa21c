#pragma once
// `gallery-get` saves a gallery's files with gallery-dl into a folder named
// after the gallery, with the bytes so far every half second. It runs
// without the running program.

#include <asio/awaitable.hpp>

#include "cli/cli_record.h"
#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_gallery_get(CliCommand::GalleryGet get, CommandContext context);

}  // namespace harvel::cli
