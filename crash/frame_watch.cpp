/*
 * Times each part of a frame and remembers which stage it is in, so that a slow one can be logged
 * with the stage it had reached. start_frame_part stamps the beginning, set_frame_stage moves the
 * stage along, and check_frame_end takes the stamp back and logs the part if it was slow. The same
 * end check announces that the window answers again when a freeze or a grace reason was marked
 * meanwhile. The state is held in atomics, so other threads can read it without a lock.
 */
#include "crash/frame_watch.h"

#include <array>
#include <atomic>
#include <chrono>

#include "crash/monitor_link.h"
#include "logging/logger.h"

namespace harvel::crash {
namespace {

// Indexed by the stage's number, so the order must follow FrameStage's values.
constexpr std::array<std::string_view, 18> stage_names{
    "the start of the frame",
    "the commands that came in",
    "the network settings",
    "asking whether a screen reader listens",
    "the network adapter's watch",
    "the download limits",
    "the downloads' progress",
    "the remote torrents",
    "the update check",
    "the clipboard's watch",
    "the tray icon",
    "the taskbar button's progress",
    "the crash monitor's record",
    "the torrents",
    "the theme",
    "the title bar's colour",
    "drawing the main window",
    "the dialogs",
};

constexpr std::uint64_t slow_frame_ms = 500;

std::atomic<std::uint8_t> stage_cell{0};
std::atomic<std::uint64_t> stamp_cell{0};
std::atomic<bool> in_update_cell{false};

std::chrono::steady_clock::time_point start_instant() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

std::string_view frame_stage_name(std::uint8_t stage) {
    // A number of 18 or more reads as the start of the frame.
    return stage < stage_names.size() ? stage_names[stage] : stage_names[0];
}

std::uint64_t uptime_ms() {
    // Fetched before the clock is read: on the first call this sets the start, and the difference
    // cannot be negative.
    const auto start = start_instant();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

namespace {
std::atomic<std::uint32_t> window_thread_cell{0};
}  // namespace

void set_window_thread_id(std::uint32_t tid) {
    std::uint32_t unset = 0;
    // Only the first nonzero id is kept, since the exchange succeeds only while the cell holds 0.
    window_thread_cell.compare_exchange_strong(unset, tid);
}

std::uint32_t window_thread_id() { return window_thread_cell.load(); }

std::uint64_t wall_clock_ms() {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A clock set before 1970 gives 0 rather than a huge unsigned number.
    return since.count() < 0 ? 0 : static_cast<std::uint64_t>(since.count());
}

void set_frame_stage(FrameStage stage) { stage_cell.store(static_cast<std::uint8_t>(stage), std::memory_order_relaxed); }

std::uint8_t frame_stage() { return stage_cell.load(std::memory_order_relaxed); }

void start_frame_part(bool in_update) {
    in_update_cell.store(in_update, std::memory_order_relaxed);
    set_frame_stage(FrameStage::FrameStart);
    // One is added so that 0 can mean that no part is running, even for a part that starts at
    // uptime 0.
    stamp_cell.store(uptime_ms() + 1, std::memory_order_relaxed);
}

std::uint64_t frame_stamp() { return stamp_cell.load(std::memory_order_relaxed); }

bool frame_in_update() { return in_update_cell.load(std::memory_order_relaxed); }

void check_frame_end() { check_frame_end_at(uptime_ms()); }

namespace {
std::atomic<bool> freeze_reported_cell{false};
std::atomic<std::uint8_t> grace_reason_cell{0};
}  // namespace

void mark_freeze_reported() { freeze_reported_cell.store(true); }
void mark_grace_reason(GraceReason reason) { grace_reason_cell.store(static_cast<std::uint8_t>(reason)); }

void check_frame_end_at(std::uint64_t now_ms) {
    // Taking the stamp also clears it, so a second check without a new start logs no slow frame. A
    // stamp of 1001 checked at 1600 gives a start of 1000 and 600 ms, which is over the limit of
    // 500.
    const std::uint64_t stamp = stamp_cell.exchange(0, std::memory_order_relaxed);
    const std::uint64_t started = stamp == 0 ? 0 : stamp - 1;
    const std::uint64_t took = now_ms > started ? now_ms - started : 0;
    if (stamp != 0 && took >= slow_frame_ms) {
        logging::logger("harvel::crash")
            ->info("a slow frame: its {} took {} ms (at {})", frame_in_update() ? "UI" : "logic", took,
                   frame_stage_name(frame_stage()));
    }
    // Cleared before the freeze is looked at, so a reason left over from a reported freeze cannot
    // be logged at a later frame's end.
    const auto grace = static_cast<GraceReason>(grace_reason_cell.exchange(0));
    if (freeze_reported_cell.exchange(false)) {
        logging::logger("harvel::crash")->warn("the window answers again");
        if (const auto monitor = monitor_client()) monitor->send_answers_again();
        return;
    }
    if (grace == GraceReason::Woke)
        logging::logger("harvel::crash")->warn("the window answers again (the computer had just woken)");
    else if (grace == GraceReason::SessionStart)
        logging::logger("harvel::crash")->warn("the window answers again (Harvel had just started with the session)");
}

}  // namespace harvel::crash
