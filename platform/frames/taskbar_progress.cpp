/*
 * Remembers what one window's dock entry was last told and sends when the wanted state differs. A
 * change of window sets the record to unknown, which makes the next call to set send even an
 * "off".
 */
#include "platform/frames/taskbar_progress.h"

#include <algorithm>
#include <cmath>

namespace harvel::platform::win32 {

std::uint32_t progress_thousandths(double fraction) {
    if (std::isnan(fraction)) return 0;
    // 0.4567 becomes 456.7 and then 457.
    return static_cast<std::uint32_t>(std::round(std::clamp(fraction, 0.0, 1.0) * 1000.0));
}

void TaskbarProgress::set_window(std::optional<Window> window) {
    // Naming the same window again keeps the record, so nothing is sent twice.
    if (window == window_) return;
    if (window_ && state_ != State::off) send_(*window_, false, 0);
    window_ = window;
    state_ = State::unknown;
}

void TaskbarProgress::set(int kind, double fraction) {
    const bool shown = kind == 1;
    const std::uint32_t value = shown ? progress_thousandths(fraction) : 0;
    if (!window_) return;
    const bool due = state_ == State::unknown || (shown && state_ == State::off) ||
                     (!shown && state_ == State::value) || (shown && state_ == State::value && value != last_value_);
    if (!due) return;
    if (!send_(*window_, shown, value)) return;  // stays as it was: the next call sends again
    state_ = shown ? State::value : State::off;
    if (shown) last_value_ = value;
}

}  // namespace harvel::platform::win32
