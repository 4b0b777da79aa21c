#pragma once
// What a press on a caption-less window does, from where it landed: the
// window manager moves or sizes the window (asked with
// _NET_WM_MOVERESIZE), shows its window menu, or the window maximises,
// restores or closes on a double click; a press on a drawn control stays
// the program's. X reports no double clicks, so `DoubleClickWatch` pairs
// two presses by time, place and target.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/frames/caption_hit.h"

namespace harvel::platform::win32 {

enum class PressButton : std::uint8_t { primary, secondary, other };

enum class PressAction : std::uint8_t {
    none,  // the program's own: the press goes on to the drawn controls
    move,
    resize,
    window_menu,
    toggle_maximise,
    close,
};

struct PressOutcome {
    PressAction action = PressAction::none;
    HitCode edge = HitCode::client;  // the edge a resize takes
    bool operator==(const PressOutcome&) const = default;
};

PressOutcome caption_press(HitCode hit, PressButton button, bool double_click);

// _NET_WM_MOVERESIZE's direction for a move or an edge (8 = move).
std::optional<long> moveresize_direction(const PressOutcome& outcome);

class DoubleClickWatch {
public:
    using Clock = std::chrono::steady_clock;
    // X's usual double-click time and the pointer's slack between presses.
    static constexpr auto interval = std::chrono::milliseconds(500);
    static constexpr std::int32_t slack = 4;

    // A primary press: whether it completes a double click. A double click
    // ends the pair, so a third press starts again.
    bool press(Clock::time_point at, std::int32_t x, std::int32_t y, HitCode hit);

private:
    struct Press {
        Clock::time_point at;
        std::int32_t x = 0;
        std::int32_t y = 0;
        HitCode hit = HitCode::client;
    };
    std::optional<Press> last_;
};

}  // namespace harvel::platform::win32
