/*
 * Runs one gallery download from start to end in the terminal. It picks a usable gallery-dl, lets
 * that program say which address it reads for the typed one, starts a job on the answer and polls
 * the job's snapshots until the state is no longer running. The last snapshot then becomes the
 * printed result or the command's failure. Progress, log lines and notices go through print_err,
 * apart from the result itself.
 */
#include "cli/gallery_commands.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>

#include "cli/download_inputs.h"
#include "cli/job_state_words.h"
#include "cli/output.h"
#include "cli/stop_request.h"
#include "cli/video_inputs.h"
#include "engine/async/blocking_pool.h"
#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "model/guides/guide_address.h"
#include "model/network/tool_network.h"
#include "tools/find_tool.h"
#include "tools/gallery/gallery_agent.h"
#include "tools/gallery/gallery_folder.h"
#include "tools/gallery/gallery_job.h"
#include "tools/gallery/gallery_pages.h"
#include "tools/gallery/gallery_probe.h"
#include "tools/gallery/gallery_versions.h"
#include "tools/tools_folder.h"
#include "tools/work_folder.h"

namespace harvel::cli {

namespace {

// The pause between two snapshots. It also sets how long a stop request can wait before the loop
// passes it on to the job.
constexpr std::chrono::milliseconds gallery_step{500};

// The gallery-dl found is older than Harvel needs: what is done instead.
enum class TooOldChoice { none, system, own };

// `used` may be null. Its path and version are then empty texts, which suits only
// TooOldChoice::none, whose sentence names neither.
std::string too_old_text(const tools::Installed& program, TooOldChoice choice,
                         const tools::Installed* used) {
    // Named strings, because exe.string() returns a temporary: they stay alive until format_named
    // has run, whatever NamedValue keeps of them.
    const std::string path = program.exe.string();
    const std::string used_path = used ? used->exe.string() : std::string();
    const std::string used_version = used ? used->version : std::string();
    const i18n::NamedValue names[] = {{"version", program.version},
                                      {"path", path},
                                      {"oldest", tools::gallery_dl_floor},
                                      {"used", used_path},
                                      {"used_version", used_version}};
    switch (choice) {
        case TooOldChoice::none:
            return i18n::format_named(
                i18n::tr("your gallery-dl {version} ({path}) is too old: Harvel needs {oldest} "
                         "or newer; run install-gallery-dl for Harvel's own copy"),
                names);
        case TooOldChoice::system:
            return i18n::format_named(
                i18n::tr("your gallery-dl {version} ({path}) is too old: Harvel needs {oldest} "
                         "or newer: using the system's, {used}"),
                names);
        case TooOldChoice::own:
            return i18n::format_named(
                i18n::tr("your gallery-dl {version} ({path}) is too old: Harvel needs {oldest} "
                         "or newer: using Harvel's own copy, {used_version}"),
                names);
    }
    return {};
}

// Both lookups come before any decision. An outdated copy with no other program found is an error
// naming that copy; an outdated copy beside a found one is only a notice, and the command goes on;
// with neither, the user is told to install one.
std::expected<tools::Installed, CommandError> choose_gallery_dl() {
    const auto folder = tools::tools_folder();
    if (!folder) return std::unexpected(CommandError(i18n::tr("no data folder")));
    const auto outdated = tools::outdated_gallery_dl(*folder);
    auto program = tools::find_gallery_dl(*folder);
    if (!program) {
        if (outdated)
            return std::unexpected(
                CommandError(too_old_text(*outdated, TooOldChoice::none, nullptr)));
        return std::unexpected(CommandError(i18n::tr("gallery-dl is not installed: run install-gallery-dl")));
    }
    // The notice goes out with --json as well, since nothing here looks at that setting.
    if (outdated) {
        const auto choice =
            tools::is_system_setting(*program) ? TooOldChoice::system : TooOldChoice::own;
        print_err(too_old_text(*outdated, choice, &*program) + "\n");
    }
    return std::move(*program);
}

// The probe on the blocking pool, built as a named task first: the runtime's
// workers stay free meanwhile.
asio::awaitable<std::expected<std::optional<std::string>, tools::ProcError>> probe_gallery(
    tools::Installed program, std::string url, tools::ToolNetworkSettings network) {
    // The task owns its program, address and network settings, so the pool thread reads nothing
    // that belongs to the caller's frame.
    auto probe = [program = std::move(program), url = std::move(url), network = std::move(network)] {
        return tools::gallery_dl_address(program, url, network);
    };
    co_return co_await engine::run_blocking(std::move(probe));
}

// Expects a status whose job has ended. Log lines are printed for success and failure alike,
// before the result.
CommandOutcome gallery_outcome(const tools::VideoStatus& status, bool json) {
    // The progress text ends without a line break, so this closes its line before the log follows.
    // With --json no progress was shown and there is no line to close.
    if (!json) print_err("\n");
    for (const auto& line : status.log) print_err(line.text + "\n");
    // For a gallery, the `file` of the done state is reported as the folder.
    if (const auto* done = std::get_if<tools::VideoDone>(&status.state)) {
        if (json) {
            print_json(nlohmann::json{{"bytes", status.downloaded}, {"folder", done->file.string()}});
        } else {
            write_console({Stream::Out, i18n::format_named(i18n::tr("saved into {folder}"),
                                                           {{"folder", done->file.string()}}) +
                                            "\n"});
        }
        return {};
    }
    // Any other state counts as failure, a job stopped by the user included, so its sentence
    // becomes the error text.
    return command_failure(job_state_sentence(status.state));
}

}  // namespace

asio::awaitable<CommandOutcome> run_gallery_get(CliCommand::GalleryGet get, CommandContext context) {
    const StopRequest stop(co_await asio::this_coro::executor);
    const engine::AdapterBinding binding = adapter_from_arg(get.adapter);
    // Without an adapter argument the tool network stays as it was.
    if (get.adapter) model::set_tool_network(binding);
    auto program = choose_gallery_dl();
    if (!program) co_return std::unexpected(program.error());
    const tools::ToolSettings settings = console_tool_settings();
    auto taken = co_await probe_gallery(*program, get.url, settings.network);
    // Two different failures: an error means the probe itself went wrong, while an empty answer
    // means it ran and gallery-dl has no reading for the address.
    if (!taken) co_return command_failure(taken.error().text());
    if (!*taken) co_return command_failure(i18n::tr("gallery-dl can't read this address"));
    // The folder is named after the address the probe gave, not the one typed. It is parsed here
    // because the request below moves that text away.
    const auto address = engine::Url::parse(tools::gallery_web_address(**taken));
    if (!address) co_return command_failure(address.error());
    auto job_settings = tool_job_settings(context.runtime, 8, binding);
    // Members are filled in the order written: `page` has already emptied the text in `taken` when
    // `folder` is worked out, so `folder` must use `address`. After this call neither `program`
    // nor `taken` may be read.
    auto job = tools::start_gallery_job(tools::GalleryRequest{
        .program = std::move(*program),
        .page = std::move(**taken),
        .folder = get.output / tools::gallery_folder_name(*address),
        .limit = get.limit,
        .rate = std::nullopt,
        .context = {},
        .agent = tools::gallery_dl_user_agent(model::program_user_agent, model::project_address()),
        .network = settings.network,
        .work_folder = tools::work_folder(),
        .options = std::move(job_settings.options),
        .runtime = std::move(job_settings.runtime)});
    if (!job) co_return command_failure(job.error().text());
    asio::steady_timer timer(co_await asio::this_coro::executor);
    // A job that has already ended skips the loop and goes straight to its outcome.
    tools::VideoStatus status = job->snapshot();
    bool stopped = false;
    while (std::holds_alternative<tools::VideoRunning>(status.state)) {
        // The carriage return rewrites the same line each round, and the six trailing spaces wipe
        // what is left when the new text is up to six characters shorter.
        if (!context.json)
            print_err("\r" +
                      i18n::format_named(i18n::tr("{size} so far"),
                                         {{"size", i18n::size_text(status.downloaded)}}) +
                      "      ");
        timer.expires_after(gallery_step);
        co_await timer.async_wait(asio::use_awaitable);
        // The job is told to stop once, and the loop still runs until the job reports an end
        // state, so the outcome is built from its final log and state.
        if (stop.asked() && !stopped) {
            job->stop();
            stopped = true;
        }
        status = job->snapshot();
    }
    co_return gallery_outcome(status, context.json);
}

}  // namespace harvel::cli
