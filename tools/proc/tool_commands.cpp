/*
 * Builds the argument lists for yt-dlp and gallery-dl runs. Each builder lets the network settings
 * act on a fresh command first, holds back the arguments they return, adds the caller's arguments
 * and the fixed options, and only then appends the held ones. The two yt-dlp builders share one
 * helper and differ in how the run learns its subject: an address after "--", or a saved
 * information file. The first step that fails ends the build with its ProcError, so no half-built
 * command reaches a caller.
 */
#include "tools/proc/tool_commands.h"

#include <atomic>

#include "tools/gallery/gallery_versions.h"
#include "tools/proc/js_runtime.h"
#include "tools/proc/tool_arguments.h"

namespace harvel::tools {
namespace {

// One switch for the whole process, atomic so that one thread can turn it while another builds a
// command. A command already built keeps the arguments it was given.
std::atomic<bool> system_certificates{false};

void append(ToolCommand& command, const ArgumentList& arguments) {
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
}

// "--" ends the options, so a target that begins with "-" is still read as an address. This has to
// be the last step: an option appended afterwards would be read as an address too.
std::expected<ToolCommand, ProcError> end_with_target(ToolCommand command, std::string_view target) {
    auto checked = check_argument(std::string(target));
    if (!checked) return std::unexpected(std::move(checked.error()));
    command.arguments.push_back("--");
    command.arguments.push_back(std::move(*checked));
    return command;
}

// Everything but what the run is about.
std::expected<ToolCommand, ProcError> ytdlp_command(const std::filesystem::path& program, const ArgumentList& first,
                                                    const ArgumentList& second, std::optional<std::string_view> target,
                                                    const ToolSettings& settings) {
    ToolCommand command = tool_command(program);
    auto network = apply_network(command, ToolKind::YtDlp, target, settings.network);
    if (!network) return std::unexpected(std::move(network.error()));
    // Both of the caller's lists enter the command here, along with the cookie browser setting.
    if (auto added = add_cookie_args(command, first, second, settings.cookie_browser); !added)
        return std::unexpected(std::move(added.error()));
    // yt-dlp's --no-exec clears the --exec options given before it, so it has to stay behind the
    // caller's arguments.
    append(command, {"--ignore-config", "--no-exec", "--no-update"});
    if (const auto runtime = js_runtime_args(program)) append(command, *runtime);
    // Without certifi's bundle yt-dlp falls back to the system's certificate store.
    if (use_system_certificates()) append(command, {"--compat-options", "no-certifi"});
    append(command, {"--encoding", "utf-8"});
    append(command, *network);
    return command;
}

}  // namespace

void set_use_system_certificates(bool on) { system_certificates.store(on); }
bool use_system_certificates() { return system_certificates.load(); }

std::expected<ToolCommand, ProcError> ytdlp_base_args(const std::filesystem::path& program, const ArgumentList& first,
                                                      const ArgumentList& second, std::string_view target,
                                                      const ToolSettings& settings) {
    auto command = ytdlp_command(program, first, second, target, settings);
    if (!command) return command;
    return end_with_target(std::move(*command), target);
}

std::expected<ToolCommand, ProcError> ytdlp_args_with_info_json(const std::filesystem::path& program,
                                                                const ArgumentList& first, const ArgumentList& second,
                                                                const std::filesystem::path& info_file,
                                                                const ToolSettings& settings) {
    // No target here: the network step gets none, and the command ends without "--" and an
    // address.
    auto command = ytdlp_command(program, first, second, std::nullopt, settings);
    if (!command) return command;
    append(*command, {"--load-info-json", info_file.native()});
    return command;
}

std::expected<ToolCommand, ProcError> gallery_dl_base_command(const Installed& program, const ArgumentList& arguments,
                                                              std::string_view target,
                                                              const ToolNetworkSettings& network) {
    ToolCommand command = tool_command(program.exe);
    auto extra = apply_network(command, ToolKind::GalleryDl, target, network);
    if (!extra) return std::unexpected(std::move(extra.error()));
    // The caller's arguments are checked one by one here, as this path has no cookie step to pass
    // them through; the first one refused ends the build.
    for (const std::string& argument : arguments) {
        auto checked = check_argument(argument);
        if (!checked) return std::unexpected(std::move(checked.error()));
        command.arguments.push_back(std::move(*checked));
    }
    command.arguments.push_back("--ignore-config");
    // A gallery-dl that doesn't know an option stops with a usage error, so the installed version
    // decides.
    if (gallery_dl_features(program.version).no_input) command.arguments.push_back("--no-input");
    append(command, *extra);
    return end_with_target(std::move(command), target);
}

}  // namespace harvel::tools
