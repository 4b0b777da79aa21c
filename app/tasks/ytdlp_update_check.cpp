/*
 * Runs the yt-dlp installer as a detached coroutine behind a process-wide flag. The gate looks for
 * a suitable yt-dlp, claims the flag and awaits the check, which reports only failures.
 */
#include "app/tasks/ytdlp_update_check.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <atomic>
#include <cstdio>

#include "logging/logger.h"
#include "model/network/shared_network.h"
#include "tools/find_tool.h"
#include "tools/ytdlp_install.h"

namespace harvel::app {
namespace {

// Never set back, so a failed check is not tried again in the same run.
std::atomic<bool> update_check_claimed{false};

}  // namespace

std::string ytdlp_update_failure_line(const std::string& error) { return "yt-dlp update check: " + error; }

asio::awaitable<void> ytdlp_update_check(std::filesystem::path tools, engine::DownloadOptions options) {
    auto installing = tools::install_ytdlp_task(std::move(tools), std::move(options), std::nullopt);
    const auto installed = co_await std::move(installing);
    if (installed) co_return;
    const std::string line = ytdlp_update_failure_line(installed.error().text());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Before the process has a log, warnings reach standard error already.
    if (logging::log_destination_installed()) logging::logger("harvel::helpers")->warn("{}", line);
}

asio::awaitable<bool> ytdlp_update_once(std::filesystem::path tools) {
    // Tested before the claim, so a call that finds no suitable yt-dlp leaves the one check for a
    // later call.
    if (!tools::has_non_system_ytdlp(tools)) co_return false;
    // Reads and sets in one atomic step: of two calls at the same time, only one goes on.
    if (update_check_claimed.exchange(true)) co_return false;
    co_await ytdlp_update_check(std::move(tools), model::net_config_snapshot());
    co_return true;
}

void start_ytdlp_update_check(const asio::any_io_executor& runtime, std::filesystem::path tools) {
    asio::co_spawn(runtime, ytdlp_update_once(std::move(tools)), asio::detached);
}

}  // namespace harvel::app
