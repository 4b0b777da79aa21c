/*
 * Installs the helper programs and lists the ones in use, as coroutines that end in a
 * CommandOutcome. The three install commands share install_and_report, which prepares the tools
 * folder, awaits the installer and prints one result. The listing command looks up each tool's
 * program on the blocking pool and then prints the rows as JSON or as text. Both paths word a
 * program through helper_line, the install path only when the tool turns out to be set to the
 * system's program. Failures are returned as a CommandError, not printed here.
 */
#include "cli/tool_install_commands.h"

#include <vector>

#include "cli/output.h"
#include "engine/async/blocking_pool.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "model/network/tool_network.h"
#include "tools/private_folder.h"
#include "tools/program_origin.h"
#include "tools/tool_install.h"
#include "tools/tools_folder.h"

namespace harvel::cli {
namespace {

// The tools folder, made when missing; none when the data folder cannot
// hold one (there is none, or its path runs through a file).
std::optional<std::filesystem::path> usable_tools_folder() {
    auto tools = tools::tools_folder();
    // make_private_folders returns a value that tests true on failure. The order matters: the path
    // is dereferenced only once it is known to exist.
    if (!tools || tools::make_private_folders(*tools)) return std::nullopt;
    return tools;
}

using HelperRows = std::vector<std::pair<tools::Tool, std::optional<tools::RunningProgram>>>;

// Looks up the programs one after another and may run them, so call it from the blocking pool. A
// tool with no program keeps its row with an empty value, which is how the listing can report it
// as missing.
HelperRows read_helper_rows(const std::filesystem::path& folder) {
    // Taken once, so that all rows are judged stale or not by the same day, even around midnight.
    const auto today = tools::utc_today();
    HelperRows rows;
    for (const tools::Tool tool : tools::all_tools) rows.emplace_back(tool, tools::running_program(folder, tool, today));
    return rows;
}

// "{name} {version}, {origin}: {path}" as each origin words it.
std::string found_text(tools::ProgramOrigin origin) {
    // Each origin has a whole sentence of its own, so a translation can order the words freely;
    // {program} and {path} must stay, since helper_line fills them by name. A new origin needs a
    // case here, or its line comes out empty.
    switch (origin) {
        case tools::ProgramOrigin::User:
            return i18n::tr("{program}, your choice: {path}");
        case tools::ProgramOrigin::OwnCopy:
            return i18n::tr("{program}, Harvel's own copy: {path}");
        case tools::ProgramOrigin::System:
            return i18n::tr("{program}, the system's: {path}");
    }
    return {};
}

// "yt-dlp 2023.03.04, the system's: /usr/bin/yt-dlp", the advice after a
// stale or missing program.
std::string helper_line(tools::Tool tool, const std::optional<tools::RunningProgram>& running) {
    const std::string name(tools::tool_name(tool));
    if (!running) {
        if (tool == tools::Tool::Ffmpeg)
            return i18n::tr("ffmpeg: not installed (apt install ffmpeg)") + "\n";
        if (tool == tools::Tool::YtDlp)
            return i18n::tr(
                       "yt-dlp: not installed (harvel-cli install-ytdlp, or apt install yt-dlp)") +
                   "\n";
        // Reached by any tool that isn't one of the two above, so a new tool needs its own branch
        // before this.
        return i18n::tr(
                   "gallery-dl: not installed (harvel-cli install-gallery-dl, or apt install "
                   "gallery-dl)") +
               "\n";
    }
    // Without a known version the name stands alone, with no space left after it.
    const std::string program = running->version.empty() ? name : name + " " + running->version;
    std::string line = i18n::format_named(found_text(running->origin),
                                          {{"program", program}, {"path", running->exe.string()}});
    // The finished sentence becomes the {line} of a second one, so the advice follows whichever
    // origin text was chosen. The line break is added only after this, which keeps both on one
    // line.
    if (running->stale)
        line = i18n::format_named(i18n::tr("{line} (over a year old: harvel-cli install-ytdlp "
                                           "installs the signed latest release beside it)"),
                                  {{"line", line}});
    return line + "\n";
}

asio::awaitable<CommandOutcome> install_and_report(tools::Tool tool, bool json) {
    const auto folder = usable_tools_folder();
    // Ends the command before anything is downloaded when there is nowhere to put the program.
    if (!folder) co_return std::unexpected(CommandError(i18n::tr("no data folder")));
    engine::ProxyChoice system;
    system.mode = engine::ProxyChoice::System{};
    auto installing = tools::install_tool(tool, *folder, model::tool_fetch_options(system), std::nullopt);
    const auto installed = co_await std::move(installing);
    if (!installed) co_return std::unexpected(CommandError(installed.error().text()));
    const std::string name(tools::tool_name(tool));
    const std::string path = installed->exe.string();
    // Tested before the system case, so the JSON has the same three keys whichever program is in
    // use.
    if (json) {
        print_json({{"path", path}, {"tool", name}, {"version", installed->version}});
    } else if (tools::is_system_setting(*installed)) {
        // The system's program, with the version it gives.
        auto reading = engine::run_blocking(
            [folder = *folder, tool] { return tools::running_program(folder, tool, tools::utc_today()); });
        // The lookup may start the program and wait for it, so it runs on the pool with its own
        // copy of the folder path. It is named before being awaited, as g++ 12 destroys a lambda
        // written inside co_await twice.
        const auto running = co_await std::move(reading);
        write_console({Stream::Out, helper_line(tool, running)});
    } else {
        write_console(
            {Stream::Out,
             i18n::format_named(i18n::tr("{name} {version} verified and installed: {path}"),
                                {{"name", name}, {"version", installed->version}, {"path", path}}) +
                 "\n"});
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

asio::awaitable<CommandOutcome> run_helpers(CliCommand::Helpers, CommandContext context) {
    // Asks only for the path: unlike the installs, this command does not make the folder itself.
    const auto folder = tools::tools_folder();
    if (!folder) co_return std::unexpected(CommandError(i18n::tr("no data folder")));
    // The system's programs are run for their versions: off the runtime.
    auto reading = engine::run_blocking([folder = *folder] { return read_helper_rows(folder); });
    const HelperRows rows = co_await std::move(reading);
    if (context.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [tool, running] : rows) {
            // A tool with no program keeps just this key; the others are left out rather than set
            // to null, so a reader must test for them.
            nlohmann::json row{{"tool", tools::tool_name(tool)}};
            if (running) {
                row["version"] = running->version;
                row["origin"] = tools::origin_word(running->origin);
                row["path"] = running->exe.string();
                row["outdated"] = running->stale;
            }
            list.push_back(std::move(row));
        }
        print_json({{"helpers", std::move(list)}});
        co_return CommandOutcome{};
    }
    // Gathered first, so the whole listing goes to the console in one write.
    std::string text;
    for (const auto& [tool, running] : rows) text += helper_line(tool, running);
    write_console({Stream::Out, std::move(text)});
    co_return CommandOutcome{};
}

}  // namespace harvel::cli
