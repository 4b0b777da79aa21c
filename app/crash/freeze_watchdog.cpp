// The freeze watchdog's rules and its thread.

#include "app/crash/freeze_watchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "crash/monitor_link.h"
#include "crash/native_handler.h"
#include "logging/init_logging.h"
#include "logging/logger.h"
#include "platform/processes/processes.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t freeze_after_ms = 8'000;
// Ticks are 500 ms apart, so a gap above this means the loop was held up for several of them,
// which tick() takes for a sleep.
constexpr std::uint64_t wake_step_ms = 3'000;
constexpr std::uint64_t wake_grace_ms = 60'000;
constexpr std::uint64_t session_grace_ms = 180'000;
constexpr auto tick_interval = 500ms;

// Subtraction that stops at 0: the times are unsigned, so 5 - 7 would wrap to a huge span and pass
// for a wake or a freeze.
std::uint64_t less(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::string_view since_text(crash::GraceReason reason) {
    return reason == crash::GraceReason::Woke ? "since the computer woke" : "since Harvel started with the session";
}

std::string_view after_text(crash::GraceReason reason) {
    return reason == crash::GraceReason::Woke ? "the wake" : "Harvel's start";
}

auto log() { return logging::logger("harvel::crash"); }

}  // namespace

ThreadUsage sample_thread_usage(pid_t thread) {
    const auto cpu = platform::thread_cpu(thread);
    if (!cpu) return {};
    ThreadUsage usage;
    usage.cpu_ms = cpu->cpu_ms;
    usage.status = cpu->page_faults ? 1 : 0;
    usage.page_faults = cpu->page_faults.value_or(0);
    return usage;
}

// The clocks are read before the first tick, since a last wall time of 0 would make that tick look
// like a wake. After a session start the grace counts from uptime 0, where grace_start_ begins.
FreezeJudge::FreezeJudge(bool started_with_session, std::uint64_t uptime_ms, std::uint64_t wall_ms,
                         std::uint32_t window_thread, Sampler sampler)
    : last_uptime_(uptime_ms),
      last_wall_(wall_ms),
      window_thread_(window_thread),
      sampler_(std::move(sampler)),
      reason_(started_with_session ? crash::GraceReason::SessionStart : crash::GraceReason::None),
      grace_length_(session_grace_ms) {}

std::optional<crash::Freeze> FreezeJudge::tick(const FrameMarks& marks) {
    const std::uint64_t now = marks.uptime_ms;
    // The larger step of the two clocks counts, so a sleep that only one of them shows is still
    // noticed. A wall clock set back gives 0; one set forward by more than 3 s counts as a wake.
    const std::uint64_t step = std::max(less(now, last_uptime_), less(marks.wall_ms, last_wall_));
    if (step > wake_step_ms) {
        log()->info("the computer woke (the freeze watchdog's tick took {} s)", step / 1000);
        // A sample from before the sleep would measure across it, so it is dropped and taken anew
        // below.
        measurement_.reset();
        reason_ = crash::GraceReason::Woke;
        grace_length_ = wake_grace_ms;
        grace_start_ = now;
    }
    last_uptime_ = now;
    last_wall_ = marks.wall_ms;
    // Stamp 0 is no running frame part. A reported stamp stays quiet until another part brings a
    // new one.
    if (marks.stamp == 0 || marks.stamp == reported_stamp_) return std::nullopt;
    // The first tick that sees a stamp takes the sample, so the busy figures count from that tick
    // and not from the part's start.
    if (!measurement_ || measurement_->stamp != marks.stamp) {
        measurement_ = Measurement{window_thread_ == 0 ? ThreadUsage{} : sampler_(), marks.stamp, now};
    }
    // A stamp is the start time plus 1, which keeps 0 free: stamp 5001 began at 5000 and is a
    // freeze from uptime 13000 on.
    const std::uint64_t start = marks.stamp - 1;
    if (reason_ == crash::GraceReason::None) {
        const std::uint64_t running = less(now, start);
        if (running < freeze_after_ms) return std::nullopt;
        return frozen(marks, running);
    }
    // The reason is never set back to None; a grace runs out by this arithmetic. With a wake at
    // 100000 and a part begun at 90000, running reaches 8 s at 108000 (the warning) and past_grace
    // at 168000 (the report). A part begun after the grace has the same value in both, so the
    // plain 8 s hold.
    const std::uint64_t running = less(now, std::max(grace_start_, start));
    const std::uint64_t past_grace = less(now, std::max(grace_start_ + grace_length_, start));
    if (past_grace >= freeze_after_ms) return frozen(marks, running);
    if (running >= freeze_after_ms && marks.stamp != logged_stamp_) {
        crash::mark_grace_reason(reason_);
        // The last number is the grace plus the 8 s in whole seconds: 60000 / 8 + 1000 = 8500, and
        // 8500 / 125 = 68; for 180000 it is 188.
        log()->warn("the window hasn't answered for {} s, {} (in its {}, at {}): reported if it still doesn't {} s after {}",
                    running / 1000, since_text(reason_), marks.in_update ? "UI" : "logic",
                    crash::frame_stage_name(marks.stage), (grace_length_ / 8 + 1000) / 125, after_text(reason_));
        logged_stamp_ = marks.stamp;
    }
    return std::nullopt;
}

crash::Freeze FreezeJudge::frozen(const FrameMarks& marks, std::uint64_t running_ms) {
    crash::mark_freeze_reported();
    const std::string_view stage = crash::frame_stage_name(marks.stage);
    log()->error("the window stopped responding ({} s into a frame, in its {}, at {})", running_ms / 1000,
                 marks.in_update ? "UI" : "logic", stage);
    std::optional<crash::Busy> busy;
    // Busy stays empty unless both samples worked: a difference against a failed one would look
    // like a real measurement. Page faults need status 1 on both sides for the same reason.
    if (measurement_ && measurement_->usage.status != 2 && window_thread_ != 0) {
        const ThreadUsage now = sampler_();
        if (now.status != 2) {
            crash::Busy found{less(marks.uptime_ms, measurement_->at), less(now.cpu_ms, measurement_->usage.cpu_ms),
                              std::nullopt};
            if (now.status == 1 && measurement_->usage.status == 1)
                found.faults = less(now.page_faults, measurement_->usage.page_faults);
            log()->warn("the window thread ran {} of {} ms meanwhile ({} page faults)", found.cpu_ms, found.wall_ms,
                        found.faults ? std::to_string(*found.faults) : std::string("unknown"));
            busy = found;
        }
    }
    // From here tick() returns early for this stamp, which keeps it to one report per frame part.
    reported_stamp_ = marks.stamp;
    return crash::Freeze{.ui_thread = window_thread_,
                         .main = true,
                         .seconds = running_ms / 1000,
                         .busy = busy,
                         .step = std::string(stage)};
}

void start_freeze_watchdog(bool started_with_session) {
    // Taken on the calling thread: inside the lambda gettid would name the watchdog itself.
    const pid_t window = ::gettid();
    try {
        std::thread([window, started_with_session] {
            ::pthread_setname_np(::pthread_self(), "freeze watchdog");
            const crash::SignalStack signal_stack;
            // The judge lives on this thread alone and needs no lock. window_thread_id must be set
            // before the start, since a 0 here turns the sampling off.
            FreezeJudge judge(started_with_session, crash::uptime_ms(), crash::wall_clock_ms(),
                              crash::window_thread_id(), [window] { return sample_thread_usage(window); });
            for (;;) {
                std::this_thread::sleep_for(tick_interval);
                auto freeze = judge.tick({crash::uptime_ms(), crash::wall_clock_ms(), crash::frame_stamp(),
                                          crash::frame_in_update(), crash::frame_stage()});
                if (!freeze) continue;
                logging::flush_log(1s);
                // The monitor is asked for at each freeze, as its link may be made long after this
                // thread began. Without one the freeze is only in the log.
                if (const auto monitor = crash::monitor_client()) {
                    monitor->send_freeze(*freeze);
                    crash::write_crash_report_now();
                }
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

}  // namespace harvel::app
