// The keep-awake controller's steps: collect, build the reason, decide,
// send; and the release at "stop" and at closing.

#include "app/wake/keep_awake_control.h"

#include <memory>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "logging/logger.h"
#include "platform/power/keep_awake.h"

namespace harvel::app::wake {
namespace {

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::wake"); }

void count_failure(WakeController& controller, Instant now) {
    // An empty last_failure starts a new run at 1, so clearing last_failure is enough to forget
    // earlier failures; the count itself needs no reset.
    controller.failures = controller.last_failure ? controller.failures + 1 : 1;
    controller.last_failure = now;
}

// A worker over the power operation, started with `request` already in its
// line, so that it cannot end idle before the request reaches it; a thread
// that cannot start gives the operation up, as no later start would fare
// better.
bool start_worker(WakeController& controller, const PowerRequest& request) {
    // The old line goes first, so a failed start leaves no channel behind rather than one that
    // refuses requests.
    controller.channel.reset();
    if (!controller.power_fn) return false;
    if (auto line = start_request_worker(*controller.power_fn, controller.start_thread, controller.idle_end, request)) {
        controller.channel.emplace(std::move(*line));
        return true;
    }
    controller.power_fn.reset();
    return false;
}

// A worker that ended while idle refuses the send: one is started again
// for the request. Answers still queued on its line are to older requests.
bool send_request(WakeController& controller, const PowerRequest& request) {
    if (controller.channel && controller.channel->requests.send(request)) return true;
    return start_worker(controller, request);
}

void collect(WakeController& controller, Instant now) {
    if (!controller.pending || !controller.channel) return;
    while (auto answer = controller.channel->answers.try_receive()) {
        // Releases take numbers from the same sequence but are not stored in last_sent. After
        // request 4, release 5 and request 6, the answers 4 and 5 are dropped and only 6 settles
        // the pending state.
        if (answer->number != controller.last_sent) continue;
        controller.pending = false;
        controller.held = answer->yes;
        if (answer->yes) {
            controller.keeping = true;
            controller.last_failure.reset();
            log()->info("wake: keeping the computer awake: {}", controller.reason.value_or(""));
        } else {
            controller.keeping = false;
            count_failure(controller, now);
        }
        return;
    }
}

bool should_send(WakeController& controller, const std::string& text, Instant now) {
    // An empty reason differs from every text, so the first wish after a stop takes this branch. A
    // new text also drops the previous one's failure, so it does not sit out that wait.
    if (controller.reason != text) {
        if (controller.pending) return false;  // the next frame tries again
        controller.last_failure.reset();
        return true;
    }
    if (controller.keeping || controller.pending) return false;
    if (controller.last_failure) {
        // With 11 failures in a row the wait is 5 seconds; from the 12th on it is 60.
        const auto wait = controller.failures < quick_retries ? quick_retry_wait : slow_retry_wait;
        if (std::chrono::floor<std::chrono::seconds>(now - *controller.last_failure) < wait) return false;
    }
    return true;
}

void send(WakeController& controller, const std::string& text, Instant now) {
    // Stored even if the send fails, so the next frame sees the same text and keeps to the retry
    // wait instead of treating it as a change.
    controller.reason = text;
    controller.last_sent = ++controller.next_seq;
    // Pending is set only when the request went out. A refused one gets no answer, so it is
    // counted as a failure right here.
    controller.pending = send_request(controller, PowerRequest{.reason = text, .number = controller.last_sent});
    if (!controller.pending) count_failure(controller, now);
}

// Runs on every frame without a wish. Once release_hold has cleared `held` and `pending`, further
// calls send nothing.
void stop(WakeController& controller) {
    controller.last_failure.reset();
    controller.reason.reset();
    if (controller.keeping) {
        controller.keeping = false;
        log()->info("wake: no longer keeping the computer awake");
    }
    // A pending request counts as well, because it may still be granted after the wish has gone;
    // the release follows it.
    if (controller.held || controller.pending) release_hold(controller);
}

}  // namespace

WakeController logind_controller() {
    // Shared, so that every copy of the operation works on the same KeepAwake and a release
    // reaches the hold that an earlier call took.
    auto job = std::make_shared<platform::KeepAwake>();
    WakeController controller;
    controller.power_fn = [job](const std::optional<std::string>& reason) { return job->answer(reason); };
    return controller;
}

// The text is also what should_send compares, so a switch from one queue to another changes it and
// leads to a new request.
std::optional<std::string> reason_text(const KeepAwake& want) {
    switch (want.reason) {
    case KeepAwake::Reason::Queue:
        return i18n::format_named(i18n::tr("Harvel is running the queue \"{queue}\""),
                                  {{"queue", i18n::tr(want.queue)}});
    case KeepAwake::Reason::Downloading: return i18n::tr("Harvel is downloading");
    case KeepAwake::Reason::None: break;
    }
    return std::nullopt;
}

void keep_awake(WakeController& controller, const KeepAwake& want, Instant now) {
    const auto text = reason_text(want);
    if (!text) {
        stop(controller);
        return;
    }
    // Collecting comes before deciding: an answer that has just arrived clears `pending`, and a
    // changed text can then go out in the same frame.
    collect(controller, now);
    if (should_send(controller, *text, now)) send(controller, *text, now);
}

std::pair<bool, std::uint64_t> release_hold(WakeController& controller) {
    // Both flags are cleared before the send and stay cleared if it fails, so a release is not
    // repeated every frame.
    controller.pending = false;
    controller.held = false;
    // With neither a worker nor an operation to start one with, there is nobody to ask; 0 is no
    // real number, as the sequence starts at 1.
    if (!controller.channel && !controller.power_fn) return {false, 0};
    const std::uint64_t number = ++controller.next_seq;
    return {send_request(controller, PowerRequest{.reason = std::nullopt, .number = number}), number};
}

void shutdown_keep_awake(WakeController& controller) {
    controller.keeping = false;
    controller.reason.reset();
    // Without a hold or an open request, closing does not wait at all.
    if (!controller.held && !controller.pending) return;
    const auto [sent, number] = release_hold(controller);
    if (!sent || !controller.channel) return;
    // One deadline covers the whole loop, so answers to older requests, read and passed over on
    // the way, do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + release_wait;
    while (auto answer = controller.channel->answers.receive_until(deadline)) {
        if (answer->number == number) return;
    }
    log()->warn("wake: the system hasn't answered within {}s; Harvel's hold ends with it", release_wait.count());
}

void shutdown(WakeController& controller) {
    shutdown_timers(controller.timers);
    shutdown_keep_awake(controller);
}

}  // namespace harvel::app::wake
