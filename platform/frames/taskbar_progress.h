#pragma once
// One window's progress on the desktop's dock: what was last sent, so that
// the application can set it on every tick and the dock hears only of a
// change of the thousandth, of on and off, or again after a failed send.
// The sender is given, so the rules are tested without a bus. Docks on
// Linux never recreate their entry under us, so there is no button
// generation to follow.

#include <cstdint>
#include <functional>
#include <optional>

namespace harvel::platform::win32 {

// The fraction clamped to 0…1, in thousandths, rounded half away from
// zero; NaN gives 0.
std::uint32_t progress_thousandths(double fraction);

class TaskbarProgress {
public:
    using Window = std::uint64_t;
    // Shows `value` (0…1000) when `shown`, else takes the progress away;
    // true when it went out.
    using Sender = std::function<bool(Window, bool shown, std::uint32_t value)>;

    explicit TaskbarProgress(Sender send) : send_(std::move(send)) {}

    // Points the record at another window; the old one's progress goes
    // off unless it was off already.
    void set_window(std::optional<Window> window);
    // Kind 1 shows the fraction; any other kind switches the progress off.
    void set(int kind, double fraction);

private:
    enum class State : std::uint8_t { unknown, off, value };

    Sender send_;
    State state_ = State::unknown;
    std::uint32_t last_value_ = 0;
    std::optional<Window> window_;
};

}  // namespace harvel::platform::win32
