// The command table this build runs commands from: one executor for each
// command that has been built.

#include "cli/automation_commands.h"
#include "cli/command_frame.h"
#include "cli/download_commands.h"
#include "cli/gallery_commands.h"
#include "cli/playlist_commands.h"
#include "cli/tool_install_commands.h"
#include "cli/torrent_commands.h"
#include "cli/video_commands.h"

namespace harvel::cli {

// Each command's executor is added here as it is built. The frame answers
// for the others that the command is not available in this build.
CommandTable built_commands() {
    CommandTable table;
    table.on<CliCommand::Get>(run_get)
        .on<CliCommand::Resume>(run_resume)
        .on<CliCommand::Status>(run_status)
        .on<CliCommand::Pause>(run_pause)
        .on<CliCommand::Start>(run_start)
        .on<CliCommand::Remove>(run_remove)
        .on<CliCommand::Delete>(run_delete)
        .on<CliCommand::Extract>(run_extract)
        .on<CliCommand::Pair>(run_pair_command)
        .on<CliCommand::Api>(run_api)
        .on<CliCommand::TorrentCreate>(run_torrent_create)
        .on<CliCommand::TorrentInfo>(run_torrent_info)
        .on<CliCommand::TorrentGet>(run_torrent_get)
        .on<CliCommand::InstallYtdlp>(run_install_ytdlp)
        .on<CliCommand::InstallFfmpeg>(run_install_ffmpeg)
        .on<CliCommand::InstallGalleryDl>(run_install_gallery_dl)
        .on<CliCommand::Helpers>(run_helpers)
        .on<CliCommand::GalleryGet>(run_gallery_get)
        .on<CliCommand::VideoInfo>(run_video_info)
        .on<CliCommand::VideoGet>(run_video_get)
        .on<CliCommand::PlaylistInfo>(run_playlist_info)
        .on<CliCommand::PlaylistGet>(run_playlist_get);
    return table;
}

}  // namespace harvel::cli
