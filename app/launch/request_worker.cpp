/*
 * Carries requests to a worker thread and its answers back over two channels. The thread owns the
 * request receiver and the answer sender, the caller the opposite ends, so either side's going
 * away ends the exchange.
 */
#include "app/launch/request_worker.h"

#include "app/launch/spawn.h"
#include "logging/logger.h"

namespace harvel::app::wake {

void request_worker(const launch::Channel<PowerRequest>::Receiver& requests,
                    const launch::Channel<PowerAnswer>::Sender& answers, const PowerJob& job,
                    std::chrono::milliseconds idle_end) {
    while (auto request = requests.receive_or_end(std::chrono::steady_clock::now() + idle_end)) {
        const bool yes = job(request->reason);
        // The job has already run when the send fails; only its answer is lost, and the worker
        // ends without taking another request.
        if (!answers.send(PowerAnswer{.number = request->number, .yes = yes})) return;
    }
}

std::optional<KeepAwakeLine> start_request_worker(PowerJob job, const launch::ThreadStart& start,
                                                  std::chrono::milliseconds idle_end,
                                                  std::optional<PowerRequest> first) {
    auto [request_sender, request_receiver] = launch::Channel<PowerRequest>::make();
    // Queued before the thread exists, so it is served ahead of anything sent through the returned
    // line. If no thread starts, it is dropped with the channel.
    if (first) request_sender.send(std::move(*first));
    auto [answer_sender, answer_receiver] = launch::Channel<PowerAnswer>::make();
    auto body = [requests = std::move(request_receiver), answers = std::move(answer_sender), job = std::move(job),
                 idle_end] {
        request_worker(requests, answers, job, idle_end);
    };
    if (const auto started = start("keep-awake", std::move(body)); !started) {
        logging::logger("harvel::wake")->warn("wake: no thread to keep the computer awake on: {}", started.error());
        return std::nullopt;
    }
    return KeepAwakeLine{.requests = std::move(request_sender), .answers = std::move(answer_receiver)};
}

}  // namespace harvel::app::wake
