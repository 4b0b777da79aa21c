#pragma once
// When the next frame runs: at once for input or a wake from any thread,
// at a repaint's deadline (the earliest asked wins) or the App's tick's
// own, and otherwise once a second, which is the App's own pace while idle
// (a frame the pace or the tick's deadline alone brings may keep what the
// windows show: see `asked`). Frames never come closer
// than a sixtieth of a second, so an animation runs at 60 frames a second
// at most. Window thread only: wakes from other threads arrive through the
// `WakeSignal`, which the loop hands on here.

#include <chrono>
#include <optional>

namespace harvel::ui::host {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::microseconds least_gap{16'667};
    static constexpr std::chrono::seconds idle_pace{1};

    void repaint_at(Clock::time_point when);
    // The App's tick asked to run again then: the frame it brings is built
    // only when the tick changed what is shown, as the idle pace's.
    void tick_at(Clock::time_point when);
    // Input or a wake: the next frame runs as soon as the gap allows.
    void frame_wanted() { wanted_ = true; }
    // Something else the loop must look at then (a paste that gives up).
    void look_at(Clock::time_point when) { repaint_at(when); }

    bool due(Clock::time_point now) const;
    // Whether input, a wake or a repaint's deadline passed by `now` asks for
    // a frame: false for a frame the idle pace or a tick's deadline alone
    // brings, and, once a frame has started, while nothing asked for the
    // next one at once.
    bool asked(Clock::time_point now) const { return wanted_ || (deadline_ && *deadline_ <= now); }
    // How long the loop may sleep from `now` before a frame is due.
    Clock::duration wait_from(Clock::time_point now) const;
    // A frame starts at `now`: what made it due is taken.
    void frame_started(Clock::time_point now);

private:
    Clock::time_point earliest_next(Clock::time_point now) const;

    bool wanted_ = false;
    std::optional<Clock::time_point> deadline_;
    std::optional<Clock::time_point> tick_deadline_;
    std::optional<Clock::time_point> last_frame_;
};

}  // namespace harvel::ui::host
