#pragma once
// Every yt-dlp and gallery-dl command starts here, so all of them carry the
// same checks and fixed options: the caller's checked arguments; options
// that keep the tool from reading a user's configuration, updating itself
// or running commands; yt-dlp's JavaScript runtime and certificate switch;
// the network arguments; then "--" and the address.

#include <atomic>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/installed.h"
#include "tools/proc/apply_network.h"
#include "tools/proc/cookie_args.h"
#include "tools/proc/proc_error.h"
#include "tools/tool_command.h"
#include "tools/vimeo/vimeo_playlist.h"

namespace harvel::tools {

struct ToolSettings {
    ToolNetworkSettings network;
    std::optional<std::string> cookie_browser;  // as "--cookies-from-browser" takes it
    // Playlists on this domain's player addresses are read without yt-dlp.
    std::string vimeo_domain{vimeo::cdn_domain};
    // Once set, a yt-dlp run of the look-up is ended, its whole group with it.
    const std::atomic<bool>* cancel = nullptr;
};

// Set by the look-up's certificate retry; read by every yt-dlp command
// built afterwards.
void set_use_system_certificates(bool on);
bool use_system_certificates();

std::expected<ToolCommand, ProcError> ytdlp_base_args(const std::filesystem::path& program, const ArgumentList& first,
                                                      const ArgumentList& second, std::string_view target,
                                                      const ToolSettings& settings);

// For the runs that read a saved look-up instead of asking the site again.
std::expected<ToolCommand, ProcError> ytdlp_args_with_info_json(const std::filesystem::path& program,
                                                                const ArgumentList& first, const ArgumentList& second,
                                                                const std::filesystem::path& info_file,
                                                                const ToolSettings& settings);

std::expected<ToolCommand, ProcError> gallery_dl_base_command(const Installed& program, const ArgumentList& arguments,
                                                              std::string_view target,
                                                              const ToolNetworkSettings& network);

}  // namespace harvel::tools
