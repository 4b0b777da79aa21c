/*
 * A detached coroutine looks for the missing tools, then installs them one by one, publishing each
 * step in the shared HelpersRun and waking the window after it. Status changes go through update,
 * which holds the run's lock, while byte counts travel through the counters in the progress
 * object. The run ends with finished set, either after the last tool or at the first failure.
 */
#include "app/tasks/helpers_install.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app/errors/error_sentences.h"
#include "logging/logger.h"
#include "tools/find_tool.h"
#include "tools/tool_install.h"

namespace harvel::app {
namespace {

asio::awaitable<void> helpers_install_task(std::filesystem::path tools, engine::DownloadOptions options,
                                           std::vector<tools::Tool> missing, std::shared_ptr<HelpersRun> run,
                                           tools::TransferProgress progress, WakeFunction wake);

asio::awaitable<void> helpers_install_task(std::filesystem::path tools, engine::DownloadOptions options,
                                           std::vector<tools::Tool> missing, std::shared_ptr<HelpersRun> run,
                                           tools::TransferProgress progress, WakeFunction wake) {
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const std::string name(tools::tool_name(missing[i]));
        // Zeroed before the new name is published, so the previous tool's bytes are not left
        // standing under it.
        progress.done->store(0);
        progress.total->store(0);
        run->update([&](HelpersStatus& status) {
            status.current = name;
            // Counted from 1 for display: with two tools missing, the second shows as 2 of 2.
            status.index = i + 1;
            status.total = missing.size();
        });
        wake();
        auto installing = tools::install_tool(missing[i], tools, options, progress);
        const auto installed = co_await std::move(installing);
        if (!installed) {
            logging::logger("harvel::helpers")
                ->warn("helper download failed: {}: {}", name, installed.error().text());
            // Failure and finished are set under one lock, so a snapshot can't catch one without
            // the other. Tools installed earlier stay listed in done.
            run->update([&](HelpersStatus& status) {
                status.failure = HelpersFailure{errors::tool_error_text(installed.error()), name,
                                                errors::tool_install_advice(installed.error(), name)};
                status.current.reset();
                status.finished = true;
            });
            wake();
            co_return;
        }
        // No wake here: the next round's wake, or the final one, brings this entry to the window.
        run->update([&](HelpersStatus& status) { status.done.emplace_back(name, installed->version); });
    }
    // With nothing missing the loop is skipped and the run finishes at once with an empty done
    // list.
    run->update([](HelpersStatus& status) {
        status.current.reset();
        status.finished = true;
    });
    wake();
}

asio::awaitable<void> missing_helpers_task(std::filesystem::path tools, engine::DownloadOptions options,
                                           std::shared_ptr<HelpersRun> run, tools::TransferProgress progress,
                                           WakeFunction wake) {
    // The search has to come before the next statement, which moves the folder path away.
    auto missing = missing_helpers(tools);
    co_await helpers_install_task(std::move(tools), std::move(options), std::move(missing), std::move(run),
                                  std::move(progress), std::move(wake));
}

}  // namespace

void start_missing_helpers_install(const asio::any_io_executor& runtime, std::filesystem::path tools,
                                   engine::DownloadOptions options, std::shared_ptr<HelpersRun> run,
                                   tools::TransferProgress progress, WakeFunction wake) {
    // Nobody awaits the task; its end is seen only through the status and the last wake.
    asio::co_spawn(runtime,
                   missing_helpers_task(std::move(tools), std::move(options), std::move(run), std::move(progress),
                                        std::move(wake)),
                   asio::detached);
}

// The order of these checks is the order of installation.
std::vector<tools::Tool> missing_helpers(const std::filesystem::path& tools) {
    std::vector<tools::Tool> missing;
    if (!tools::find_ytdlp(tools)) missing.push_back(tools::Tool::YtDlp);
    if (!tools::find_ffmpeg(tools)) missing.push_back(tools::Tool::Ffmpeg);
    return missing;
}

}  // namespace harvel::app
