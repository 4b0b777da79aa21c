#pragma once
// How long a start takes to its first frame, counted where a hanging
// driver would show: only the time the window thread spends outside the
// program's own code (in GLFW, GL and the driver). The program's own code
// is the two frame hooks; building the App does not count either. Once the
// first frame is noticed the count stops for good and the log says when it
// came. Window thread, except `api_time` and `first_frame_seen`.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace harvel::ui::host {

using WatchClock = std::chrono::steady_clock;

// The process's start, recorded once by its first call (start-up's first step).
WatchClock::time_point record_start_time();

class FirstFrameWatch {
public:
    // An attempt begins: watched (API time counts from zero) or not.
    void begin_attempt(bool watched, WatchClock::time_point now = WatchClock::now());
    void leave_own_code(WatchClock::time_point now = WatchClock::now());
    void enter_own_code(WatchClock::time_point now = WatchClock::now());
    // None while the attempt is not watched.
    std::optional<WatchClock::duration> api_time(WatchClock::time_point now = WatchClock::now()) const;

    // The first frame was drawn: true the first time only.
    bool notice_first_frame();
    bool first_frame_seen() const { return first_frame_.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex_;
    std::optional<WatchClock::time_point> since_;
    std::optional<WatchClock::duration> api_time_;
    std::atomic<bool> first_frame_{false};
};

// This process's watch.
FirstFrameWatch& first_frame_watch();

// "first frame drawn, N ms after start (M ms of it counted for the API)".
std::string first_frame_line(std::chrono::milliseconds after_start, std::optional<std::chrono::milliseconds> api);

}  // namespace harvel::ui::host
