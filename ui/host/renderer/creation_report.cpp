/*
 * Logs and reports what draws, remembers which road and which kind of renderer it is, and judges
 * the version of an OpenGL ES context. report_creation drives it: it stores the two atomics first
 * and then calls judge_version, which may end the process through relaunch. The device-loss code
 * later reads those atomics to decide whether a loss concerns GLX and which slot to blame.
 */
#include "ui/host/renderer/creation_report.h"

#include <atomic>
#include <chrono>

#include "app/crash/crash_reports.h"
#include "logging/logger.h"
#include "ui/host/renderer/adapter_check.h"
#include "ui/host/renderer/first_frame_watch.h"
#include "ui/host/renderer/relaunch.h"

namespace harvel::ui::host {
namespace {

constexpr int oldest_major = 3;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::renderer"); }

// 0 unset, 1 GLX, 2 EGL.
std::atomic<int> drawing_road{0};
std::atomic<bool> on_cpu{false};

std::optional<ClaimedVersion> claimed_version(const ContextFacts& context) {
    const auto value = test_switch_value("QRV_TEST_GL_VERSION");
    if (!value) return std::nullopt;
    const auto claimed = parse_gl_version(*value);
    if (claimed) {
        log()->info("testing: OpenGL {}.{} says it is {}.{}", context.major, context.minor, claimed->major,
                    claimed->minor);
    }
    return claimed;
}

void judge_version(const ContextFacts& context, bool markers_on, FailureRecords& records) {
    const auto too_old = too_old_text(context, claimed_version(context));
    if (!too_old) return;
    // A GLX reason already noted means that road has failed, so a fresh copy would have nowhere
    // better to go and this one draws on with a warning.
    if (markers_on && !renderer_failures().glx_reason()) {
        const std::string text = *too_old + " (" + opengl_description(context) + ")";
        // Record, drop the marker, then relaunch: a marker still there would make the copy's
        // read_failure_record replace TooOld with EndedEarly.
        records.record_failure(2, FailureReason::TooOld, text);
        records.remove_start_marker(2);
        relaunch(std::string(slot_display_name(2)) + " can't draw Harvel here: " + text);
    }
    log()->warn("{}: it may draw Harvel wrong, but nothing else could start", *too_old);
}

}  // namespace

std::string opengl_description(const ContextFacts& context) {
    return context.renderer + " (" + context.version + ")";
}

std::optional<std::string> too_old_text(const ContextFacts& context, const std::optional<ClaimedVersion>& claimed) {
    // A claim replaces the whole version, so on an ES 3.2 context a claimed 2.1 gives "OpenGL 2.1
    // is older than 3.0".
    const bool es = claimed ? false : context.es;
    const std::uint32_t major = claimed ? claimed->major : static_cast<std::uint32_t>(context.major);
    const std::uint32_t minor = claimed ? claimed->minor : static_cast<std::uint32_t>(context.minor);
    // The limit is 3.0 exactly, so the major number alone decides.
    if (major >= oldest_major) return std::nullopt;
    return std::string(es ? "OpenGL ES" : "OpenGL") + " " + std::to_string(major) + "." + std::to_string(minor) +
           " is older than 3.0";
}

bool drawing_on_cpu() { return on_cpu.load(); }

std::optional<bool> drawing_with_glx() {
    const int road = drawing_road.load();
    if (road == 0) return std::nullopt;
    return road == 1;
}

void report_creation(const ContextFacts& context, DrawAttempt attempt, const std::string& reason, bool markers_on,
                     FailureRecords& records) {
    const auto after_start =
        std::chrono::duration_cast<std::chrono::milliseconds>(WatchClock::now() - record_start_time());
    log()->info("drawing with {} on {}, {} ms after start ({})", display_name(attempt), opengl_description(context),
                after_start.count(), reason);
    app::report_renderer(std::string(display_name(attempt)) + " on " + opengl_description(context) + " \u2014 " +
                         reason);
    // The renderer string decides, not the attempt: a hardware attempt that landed on a CPU
    // renderer counts as software.
    if (attempt != DrawAttempt::OpenGl) on_cpu.store(is_cpu_renderer(context.renderer));
    int unset = 0;
    // Swaps only from 0, so a later report can't change the road.
    drawing_road.compare_exchange_strong(unset, attempt == DrawAttempt::OpenGl ? 2 : 1);
    // GLX asked for 3.3 core and got it, or failed to start.
    if (attempt == DrawAttempt::OpenGl) judge_version(context, markers_on, records);
}

}  // namespace harvel::ui::host
