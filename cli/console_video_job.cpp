/*
 * Starts a yt-dlp video job from the console's inputs and follows it by polling until it is over.
 * The start gives a job handle or an error, and the caller passes the handle to the follower
 * together with its stop request. The follower waits on a timer of its coroutine's executor, so
 * the thread stays free between looks. A short period notices the end or a stop, a longer one
 * paces the statuses passed on.
 */
#include "cli/console_video_job.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <variant>

#include "tools/videojob/video_driver.h"

namespace harvel::cli {
namespace {

// How often the console shows a job's progress, and how often it looks
// for the job's end: a job that ends between two lines is not held up.
constexpr std::chrono::milliseconds status_step{500};
constexpr std::chrono::milliseconds end_step{5};

}  // namespace

std::expected<tools::VideoJob, tools::ProcError> start_console_video_job(ConsoleVideo video) {
    const tools::VideoJobRequest request{.ytdlp = std::move(video.ytdlp),
                                         .page = std::move(video.page),
                                         .selector = std::move(video.format),
                                         .folder = video.folder.string(),
                                         .name = std::move(video.stem),
                                         .speed_limit = std::nullopt,
                                         .ffmpeg = std::move(video.ffmpeg),
                                         .expected_size = std::nullopt,
                                         .page_context = std::move(video.context),
                                         .subs = std::move(video.subs),
                                         .stream_setup = true};
    tools::VideoJobExtras extras;
    extras.runtime = std::move(video.settings.runtime);
    extras.stream_options = std::move(video.settings.options);
    extras.own_name = std::move(video.own_name);
    return tools::start_video_job(request, console_tool_settings(), tools::run_video_job, std::move(extras));
}

asio::awaitable<tools::VideoStatus> follow_video_job(const tools::VideoJob& job, const StopRequest& stop,
                                                     StatusSeen each) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    bool cancelled = false;
    auto next_line = std::chrono::steady_clock::now() + status_step;
    for (;;) {
        timer.expires_after(end_step);
        co_await timer.async_wait(asio::use_awaitable);
        // The flag limits the cancel to one call while the request stays asked. The loop goes on,
        // since the job's final status is still to come.
        if (stop.asked() && !cancelled) {
            job.cancel();
            cancelled = true;
        }
        const bool ended = job.ended();
        if (!ended && std::chrono::steady_clock::now() < next_line) continue;
        next_line = std::chrono::steady_clock::now() + status_step;
        tools::VideoStatus status = job.snapshot();
        if (each) each(status);
        // A status still running keeps the loop going even when the job counted as ended, so the
        // caller receives a final state and `each` has already seen it.
        if (!std::holds_alternative<tools::VideoRunning>(status.state)) co_return status;
    }
}

}  // namespace harvel::cli
