/*
 * Walks the chosen draw attempts in order until one opens the main window, and hands back that
 * window with the attempt that won. Each round arms the marker and the watch, starts the attempt,
 * and then either reports the creation or undoes the watch, notes the failure and carries its text
 * into the next round. What a successful start leaves armed is settled later, when the run notices
 * its first frame.
 */
#include "ui/host/start/renderer_attempts.h"

#include <algorithm>

#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "ui/host/renderer/adapter_check.h"
#include "ui/host/renderer/attempt_setup.h"
#include "ui/host/renderer/creation_report.h"
#include "ui/host/renderer/first_frame_guard.h"
#include "ui/host/renderer/first_frame_watch.h"

namespace harvel::ui::host {
namespace {

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::renderer"); }

// On GLX, the adapter the attempt wants.
WindowHost::ContextCheck adapter_check(DrawAttempt attempt) {
    if (attempt == DrawAttempt::OpenGl) return {};
    return [attempt](const ContextFacts& facts) -> std::expected<void, HostError> {
        if (auto fits = choose_adapter(attempt, facts, adapter_switches()); !fits) {
            return std::unexpected(HostError{.kind = HostErrorKind::NoAdapter, .detail = fits.error()});
        }
        return {};
    };
}

// GLFW on the attempt's road, started afresh: a failed attempt's GLFW,
// kept for the next, would keep the refused driver's screen and its
// threads alive for the whole run, for some 10 ms of a fresh start. Then
// the main window on the adapter the attempt wants.
std::expected<std::unique_ptr<WindowHost>, HostError> start_attempt(DrawAttempt attempt,
                                                                    const DescribeMainWindow& describe,
                                                                    double zoom) {
    const ContextRoad road = set_up_attempt(attempt);
    auto host = WindowHost::open(road);
    if (!host) return std::unexpected(host.error());
    // An error here also destroys `host`, so the refused attempt's window host is gone before the
    // next attempt opens its own.
    if (auto opened = (*host)->open_main(describe(), zoom, adapter_check(attempt)); !opened) {
        return std::unexpected(opened.error());
    }
    return host;
}

FailureReason classify(const HostError& error) {
    return error.kind == HostErrorKind::NoAdapter ? FailureReason::NoAdapter : FailureReason::Other;
}

}  // namespace

std::expected<OpenedWindow, HostError> open_on_a_renderer(const BackendChoice& choice,
                                                          const DescribeMainWindow& describe, double zoom,
                                                          FailureRecords& records) {
    std::optional<std::string> previous_failure;
    // Returned as it stands when `attempts` is empty; otherwise each failure overwrites it.
    HostError last{.kind = HostErrorKind::NativeWindow, .detail = "no way to draw the window was left"};
    for (const DrawAttempt attempt : choice.attempts) {
        const auto slot = marker_slot(attempt);
        // An attempt without a slot is never guarded, even if the choice lists it, so `*slot` is
        // read only where it holds a value.
        const bool guarded = slot && std::ranges::find(choice.guarded, attempt) != choice.guarded.end();
        // Written before the driver is touched: if the process dies during the start, the code
        // that removes the marker never runs and the next start finds it.
        if (guarded) records.write_start_marker(*slot);
        const std::uint64_t number = begin_attempt_number();
        first_frame_watch().begin_attempt(guarded);
        // Armed before start_attempt, which may hang inside a driver and not return.
        if (guarded) watch_first_frame(*slot, number, ipc::data_dir());
        log()->info("drawing with {}", display_name(attempt));
        // Only the first attempt gives the choice's own reason; a later one gives the failure just
        // before it, in the form "NAME didn't start: ERROR".
        const std::string reason = previous_failure.value_or(records.choice_why_text(choice.why));

        auto host = start_attempt(attempt, describe, zoom);
        if (host) {
            // The facts are read while `host` still owns the window; the next line moves it away.
            // The start marker stays, since a window that opened may still not show a frame.
            report_creation((*host)->main_context_facts(), attempt, reason, choice.markers_on, records);
            return OpenedWindow{.host = std::move(*host), .attempt = attempt};
        }
        // No watch outlives its attempt, nor counts while the next one starts.
        first_frame_watch().begin_attempt(false);
        (void)begin_attempt_number();
        last = host.error();
        const std::string error_text = last.user_text();
        const std::string failure = std::string(display_name(attempt)) + " didn't start: " + error_text;
        log()->warn("{}", failure);
        const FailureReason why = classify(last);
        if (attempt != DrawAttempt::OpenGl) renderer_failures().note(DrawAttempt::Any, why, std::nullopt);
        if (guarded) {
            // Recorded before the marker goes, so a process that ends between the two steps still
            // leaves a trace of the failed start.
            records.record_failure(*slot, why, error_text);
            records.remove_start_marker(*slot);
        }
        previous_failure = failure;
    }
    return std::unexpected(last);
}

}  // namespace harvel::ui::host
