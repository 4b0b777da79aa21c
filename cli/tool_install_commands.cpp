#include "cli/tool_install_commands.h"

#include "cli/output.h"
#include "i18n/tr.h"
#include "model/network/tool_network.h"
#include "tools/private_folder.h"
#include "tools/tool_install.h"
#include "tools/tools_folder.h"

namespace harvel::cli {
namespace {

// The tools folder, made when missing; none when the data folder cannot
// hold one (there is none, or its path runs through a file).
std::optional<std::filesystem::path> usable_tools_folder() {
    auto tools = tools::tools_folder();
    if (!tools || tools::make_private_folders(*tools)) return std::nullopt;
    return tools;
}

asio::awaitable<CommandOutcome> install_and_report(tools::Tool tool, bool json) {
    const auto folder = usable_tools_folder();
    if (!folder) co_return std::unexpected(CommandError(i18n::tr("no data folder")));
    engine::ProxyChoice system;
    system.mode = engine::ProxyChoice::System{};
    auto installing = tools::install_tool(tool, *folder, model::tool_fetch_options(system), std::nullopt);
    const auto installed = co_await std::move(installing);
    if (!installed) co_return std::unexpected(CommandError(installed.error().text()));
    const std::string name(tools::tool_name(tool));
    const std::string path = installed->exe.string();
    if (json) {
        print_json({{"path", path}, {"tool", name}, {"version", installed->version}});
    } else {
        write_console({Stream::Out, name + " " + installed->version + " verified and installed: " + path + "\n"});
    }
    co_return CommandOutcome{};
}

}  // namespace

asio::awaitable<CommandOutcome> run_install_ytdlp(CliCommand::InstallYtdlp, CommandContext context) {
    co_return co_await install_and_report(tools::Tool::YtDlp, context.json);
}

asio::awaitable<CommandOutcome> run_install_ffmpeg(CliCommand::InstallFfmpeg, CommandContext context) {
    co_return co_await install_and_report(tools::Tool::Ffmpeg, context.json);
}

asio::awaitable<CommandOutcome> run_install_gallery_dl(CliCommand::InstallGalleryDl, CommandContext context) {
    co_return co_await install_and_report(tools::Tool::GalleryDl, context.json);
}

}  // namespace harvel::cli
