/*
 * Starts a thread that owns the receiving end of a request channel and hands the caller the
 * sending end. The job runs before the requester is asked for a frame, so its result is there when
 * the window draws.
 */
#include "app/launch/file_icon_worker.h"

#include "logging/logger.h"

namespace harvel::app::launch {

void serve_file_icons(const Channel<FileIconRequest>::Receiver& requests, const FileIconJob& job,
                      std::chrono::milliseconds idle_end) {
    // The deadline is set anew each round, so time spent in a job does not count as idle.
    while (auto request = requests.receive_or_end(std::chrono::steady_clock::now() + idle_end)) {
        job(*request);
        if (request->requester) request->requester->request_frame();
    }
}

std::optional<Channel<FileIconRequest>::Sender> start_file_icon_worker(FileIconJob job, const ThreadStart& start,
                                                                       std::chrono::milliseconds idle_end) {
    auto [sender, receiver] = Channel<FileIconRequest>::make();
    auto body = [requests = std::move(receiver), job = std::move(job), idle_end] {
        serve_file_icons(requests, job, idle_end);
    };
    if (const auto started = start("file icons", std::move(body)); !started) {
        logging::logger("harvel::launch")->warn("file icons: no thread to run it on: {}", started.error());
        return std::nullopt;
    }
    // A structured binding is not moved implicitly on return.
    return std::move(sender);
}

}  // namespace harvel::app::launch
