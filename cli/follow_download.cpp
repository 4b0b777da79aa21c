// The loop's one wait, for the next tick, the download's end or Ctrl+C, and
// the saved or paused lines that close it; a Ctrl+C is never lost or fatal.

#include "cli/follow_download.h"

#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/signal_set.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/download_progress.h"
#include "cli/output.h"
#include "cli/stop_signals.h"
#include "engine/async/task_join.h"
#include "engine/download_start.h"
#include "engine/state/sidecar_paths.h"
#include "i18n/format_named.h"
#include "i18n/size_texts.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"

namespace harvel::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pass_every = std::chrono::milliseconds(500);

enum class Wake : std::uint8_t { Tick, Interrupt };

// Starting, Downloading and Finishing: every other status means the
// transfer is over (Verifying included: the task's end is awaited after the
// loop).
bool under_way(engine::DownloadStatus status) {
    return status == engine::DownloadStatus::Starting ||
           status == engine::DownloadStatus::Downloading ||
           status == engine::DownloadStatus::Finishing;
}

bool coin_toss() {
    thread_local std::minstd_rand generator{std::random_device{}()};
    return (generator() & 1u) != 0;
}

void print(std::string text) { write_console({Stream::Out, std::move(text)}); }

struct Woken {
    bool ticked = false;
    bool interrupted = false;
};

// Waits for the tick (brought forward by the download's end) or a stop signal,
// whichever comes first, and tells which are there: the one that lost the
// race is cancelled unless it had completed too.
asio::awaitable<Woken> wait_for_wake(const engine::DownloadHandle& handle,
                                     Clock::time_point tick, asio::signal_set& interrupt) {
    const auto executor = co_await asio::this_coro::executor;
    auto group = asio::experimental::make_parallel_group(
        asio::co_spawn(executor, handle.task->ended_or(tick), asio::experimental::deferred),
        interrupt.async_wait(asio::experimental::deferred));
    auto waiting = group.async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    const auto woken = co_await std::move(waiting);
    const auto& [order, failure, ticked, interrupt_error, signal] = woken;
    if (failure) std::rethrow_exception(failure);
    co_return Woken{.ticked = ticked, .interrupted = !interrupt_error};
}

// Both there: either, at random.
Wake chosen(const Woken& woken) {
    if (woken.ticked && woken.interrupted) return coin_toss() ? Wake::Tick : Wake::Interrupt;
    return woken.interrupted ? Wake::Interrupt : Wake::Tick;
}

// The sidecar beside the destination, when the engine left one there: a
// download it could not make resumable (no size, no ranges) has none.
std::optional<std::string> kept_sidecar(const std::optional<std::filesystem::path>& destination) {
    if (!destination) return std::nullopt;
    const std::filesystem::path sidecar = engine::state_path(*destination);
    std::error_code error;
    if (!std::filesystem::is_regular_file(sidecar, error)) return std::nullopt;
    return sidecar.string();
}

void report_pause(const std::optional<std::filesystem::path>& destination, bool json) {
    const std::optional<std::string> state = kept_sidecar(destination);
    if (json) {
        nlohmann::json paused = {{"event", "paused"}, {"state", nullptr}};
        if (state) paused["state"] = *state;
        print_json(std::move(paused));
    } else if (state) {
        const std::string resume = "harvel-cli resume \"" + *state + "\"";
        print(i18n::tr("paused. continue with:") + "\n  " + resume + "\n");
    } else if (destination) {
        print(i18n::tr("stopped: this download cannot continue and must start again") + "\n");
    }
}

}  // namespace

CommandOutcome report_end(const DownloadEnd& end, bool json) {
    const engine::TaskResult& result = end.result;
    if (result) {
        const std::string path = result->path.string();
        if (json) {
            print_json({{"event", "done"}, {"path", path}, {"seconds", end.seconds},
                        {"size", result->size}});
        } else {
            print(i18n::format_named(i18n::tr("saved {path} ({size}) in {seconds}s"),
                                     {{"path", path},
                                      {"size", i18n::size_text(result->size)},
                                      {"seconds", i18n::format_decimal(end.seconds, 1)}}) +
                  "\n");
        }
        return {};
    }
    if (!result.error().is<engine::DownloadError::Cancelled>()) {
        return std::unexpected(CommandError(result.error().text()));
    }
    report_pause(end.destination, json);
    return {};
}

asio::awaitable<DownloadEnd> follow_to_end(engine::DownloadHandle handle, bool json,
                                           std::unique_ptr<asio::signal_set> watch) {
    const Clock::time_point started = Clock::now();
    SpeedGauge gauge(started);
    Clock::time_point next_tick = started;
    // A stop signal that came with a tick and lost the draw to it: the next
    // pass takes it rather than dropping it.
    bool interrupt_kept = false;
    // `lead` ends the progress line the notice follows.
    const auto stop = [&](std::string_view lead) {
        engine::Download::cancel(handle);
        if (!json) print(std::string(lead) + i18n::tr("pausing…") + "\n");
    };
    // One watch for the whole download: a signal that comes while no pass
    // waits (one prints) is kept for the next wait, never lost.
    std::unique_ptr<asio::signal_set> interrupt = std::move(watch);
    for (;;) {
        Woken woken{.ticked = false, .interrupted = true};
        if (!interrupt_kept) {
            auto waiting = wait_for_wake(handle, next_tick, *interrupt);
            woken = co_await std::move(waiting);
        }
        const Wake wake = chosen(woken);
        interrupt_kept = woken.interrupted && wake == Wake::Tick;
        if (wake == Wake::Interrupt) {
            stop("\n");
        } else {
            next_tick += pass_every;
        }
        const engine::DownloadSnapshot snapshot = engine::Download::snapshot(handle);
        const double speed = gauge.measure(snapshot.downloaded, Clock::now());
        const ProgressFigures figures = progress_figures(snapshot, speed);
        if (json) {
            print_json(progress_event(figures));
        } else {
            show_progress(progress_line(figures));
        }
        if (!under_way(snapshot.status)) break;
    }
    if (!json) print("\n");
    if (interrupt_kept) stop("");
    // The transfer is over, but the check of the file and its move into
    // place may still take a while: a stop signal meanwhile is a request to
    // stop too, which the engine grants or not.
    while (!handle.task->finished()) {
        auto waiting = wait_for_wake(handle, Clock::now() + pass_every, *interrupt);
        const Woken woken = co_await std::move(waiting);
        if (woken.interrupted) stop("");
    }
    const std::optional<std::filesystem::path> destination =
        engine::Download::snapshot(handle).path;
    auto ending = engine::Download::wait(handle);
    engine::TaskResult result = co_await std::move(ending);
    // The end is told next and the exit code is decided.
    interrupt.reset();
    ignore_stop_signals();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    co_return DownloadEnd{std::move(result), destination, seconds};
}

asio::awaitable<CommandOutcome> follow_download(engine::DownloadHandle handle, bool json,
                                                std::unique_ptr<asio::signal_set> watch) {
    auto following = follow_to_end(std::move(handle), json, std::move(watch));
    const DownloadEnd end = co_await std::move(following);
    co_return report_end(end, json);
}

}  // namespace harvel::cli
