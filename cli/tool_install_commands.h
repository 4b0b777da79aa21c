#pragma once
// `install-ytdlp`, `install-ffmpeg` and `install-gallery-dl`: the tools'
// own installers run on the console's runtime, without the running
// program, over the system's proxy settings (the console reads no settings
// of the program's). One line on success, naming the program now in use;
// nothing while downloading. `helpers`: the program of each tool that
// runs, its version and where it comes from, as the Helpers window shows.

#include <asio/awaitable.hpp>

#include "cli/command_frame.h"

namespace harvel::cli {

asio::awaitable<CommandOutcome> run_install_ytdlp(CliCommand::InstallYtdlp install, CommandContext context);
asio::awaitable<CommandOutcome> run_install_ffmpeg(CliCommand::InstallFfmpeg install, CommandContext context);
asio::awaitable<CommandOutcome> run_install_gallery_dl(CliCommand::InstallGalleryDl install, CommandContext context);
asio::awaitable<CommandOutcome> run_helpers(CliCommand::Helpers helpers, CommandContext context);

}  // namespace harvel::cli
