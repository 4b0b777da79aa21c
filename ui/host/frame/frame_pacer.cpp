/*
 * Times the next frame from the last one's start: the earliest of the idle pace, a want and two
 * deadlines, held back to the least gap, with each start clearing what it has met.
 */
#include "ui/host/frame/frame_pacer.h"

#include <algorithm>

namespace harvel::ui::host {

void FramePacer::repaint_at(Clock::time_point when) {
    if (!deadline_ || when < *deadline_) deadline_ = when;
}

void FramePacer::tick_at(Clock::time_point when) {
    if (!tick_deadline_ || when < *tick_deadline_) tick_deadline_ = when;
}

FramePacer::Clock::time_point FramePacer::earliest_next(Clock::time_point now) const {
    // No earlier frame to keep a gap from: the first is due at once.
    if (!last_frame_) return now;
    Clock::time_point wanted = *last_frame_ + idle_pace;
    if (wanted_) wanted = now;
    if (deadline_) wanted = std::min(wanted, *deadline_);
    if (tick_deadline_) wanted = std::min(wanted, *tick_deadline_);
    // A deadline 5 ms after the last frame still waits until 16.667 ms after it.
    return std::max(wanted, *last_frame_ + least_gap);
}

bool FramePacer::due(Clock::time_point now) const { return earliest_next(now) <= now; }

FramePacer::Clock::duration FramePacer::wait_from(Clock::time_point now) const {
    return std::max(Clock::duration::zero(), earliest_next(now) - now);
}

void FramePacer::frame_started(Clock::time_point now) {
    wanted_ = false;
    if (deadline_ && *deadline_ <= now) deadline_.reset();
    if (tick_deadline_ && *tick_deadline_ <= now) tick_deadline_.reset();
    last_frame_ = now;
}

}  // namespace harvel::ui::host
