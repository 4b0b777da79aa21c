/*
 * Runs a background thread that gives up on an attempt whose first frame doesn't come. The number
 * from begin_attempt_number goes to watch_first_frame, and the thread compares it with the current
 * number on each pass. At the limit the thread itself records the failure and relaunches, because
 * the window thread may be stuck in the driver.
 */
#include "ui/host/renderer/first_frame_guard.h"

#include <pthread.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "ui/host/renderer/draw_attempt.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/renderer/first_frame_watch.h"
#include "ui/host/renderer/relaunch.h"

namespace harvel::ui::host {
namespace {

constexpr std::chrono::milliseconds look_every{100};

std::atomic<std::uint64_t>& attempt_number() {
    static std::atomic<std::uint64_t> number{0};
    return number;
}

// True when the watch should act: the limit passed with no first frame
// and no newer attempt.
bool wait_for_limit(std::uint64_t attempt) {
    auto& watch = first_frame_watch();
    auto still_ours = [&] { return !watch.first_frame_seen() && attempt_number().load() == attempt; };
    for (;;) {
        // An attempt that isn't watched has no API time, so the loop then goes on until a first
        // frame or a newer attempt ends it.
        if (const auto api = watch.api_time(); api && *api >= first_frame_limit) break;
        if (!still_ours()) return false;
        std::this_thread::sleep_for(look_every);
    }
    // Asked again because the frame may have come, or a newer attempt begun, since the last pass.
    return still_ours();
}

}  // namespace

std::uint64_t begin_attempt_number() { return attempt_number().fetch_add(1) + 1; }

std::string no_first_frame_text(std::size_t slot, std::chrono::seconds after_start) {
    return std::string(slot_display_name(slot)) + " drew no first frame within " +
           std::to_string(first_frame_limit.count()) + " s (" + std::to_string(after_start.count()) +
           " s after start)";
}

void watch_first_frame(std::size_t slot, std::uint64_t attempt, std::optional<std::filesystem::path> folder) {
    try {
        // The folder is captured by value, as the detached thread outlives this call.
        std::thread([slot, attempt, folder = std::move(folder)] {
            // Linux allows 15 characters for a thread name, and this one has exactly 15.
            pthread_setname_np(pthread_self(), "1st frame watch");
            if (!wait_for_limit(attempt)) return;
            const auto after_start =
                std::chrono::duration_cast<std::chrono::seconds>(WatchClock::now() - record_start_time());
            const std::string text = no_first_frame_text(slot, after_start);
            FailureRecords records(folder, renderer_failures());
            records.record_failure(slot, FailureReason::NoFirstFrame, text);
            // A marker left here would turn NoFirstFrame into EndedEarly at the next start.
            records.remove_start_marker(slot);
            relaunch(text);
        }).detach();
    } catch (const std::system_error&) {
        // Not watched: the attempt goes on as an unguarded one would.
    }
}

}  // namespace harvel::ui::host
