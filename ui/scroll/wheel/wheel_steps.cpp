/*
 * Turns one frame's wheel events into lines to scroll. wheel_lines sums the notches and, if the
 * sum is not zero, stores the frame number as a mark; wheel_taken compares that mark with the
 * current frame, so it lapses by itself. wheel_rest adds carry_lines for lists that move by whole
 * rows. An outer scrollable must ask wheel_taken after the inner ones have run, or it misses their
 * mark.
 */
#include "ui/scroll/wheel/wheel_steps.h"

#include <cmath>
#include <limits>
#include <variant>

#include "platform/x11/foreground.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::scroll {

WheelSetting system_wheel_setting() {
    const int lines = platform::wheel_scroll_lines();
    // A negative count becomes the empty setting, a screen per notch; 0 stays 0, so the wheel then
    // scrolls nothing.
    return lines < 0 ? WheelSetting{} : WheelSetting{lines};
}

float wheel_sum(std::span<const host::WindowEvent> events, WheelSetting setting, float visible_lines) {
    const float per_notch = setting ? static_cast<float>(*setting) : visible_lines;
    float sum = 0;
    for (const host::WindowEvent& event : events) {
        const auto* wheel = std::get_if<host::WheelEvent>(&event);
        if (!wheel || wheel->modifiers.ctrl || wheel->modifiers.shift) continue;
        // The sign flips: one notch with y = 1 at 3 lines gives -3, towards the start.
        sum += -static_cast<float>(wheel->y) * per_notch;
    }
    return sum;
}

WholeLines carry_lines(float rest, float lines) {
    const float total = lines + rest;
    // Truncation goes towards zero, so both directions carry alike: -2.5 gives -2 and a rest of
    // -0.5.
    const float whole = std::trunc(total);
    WholeLines out{.whole = 0, .rest = total - whole};
    if (std::isnan(whole)) {
        // Otherwise the NaN would be stored as the rest and spoil the next sum.
        out.rest = 0;
    } else if (whole >= static_cast<float>(std::numeric_limits<std::int64_t>::max())) {
        out.whole = std::numeric_limits<std::int64_t>::max();
    } else if (whole <= static_cast<float>(std::numeric_limits<std::int64_t>::min())) {
        out.whole = std::numeric_limits<std::int64_t>::min();
    } else {
        out.whole = static_cast<std::int64_t>(whole);
    }
    return out;
}

memory::UiId wheel_taken_id(std::uint64_t window_key) { return memory::pair_id("wheel-taken", window_key); }

bool wheel_taken(memory::WidgetUi& ui) {
    const auto taken = ui.store().get<memory::FrameNumber>(wheel_taken_id(ui.window_key()));
    return taken && taken->value == ui.window().frame_number;
}

namespace winui {

float wheel_lines(memory::WidgetUi& ui, float /*line_height*/, float visible_lines) {
    // Our window system gives whole notches only, never points or pages,
    // so the line height converts nothing here.
    const float sum = wheel_sum(ui.input().events, system_wheel_setting(), visible_lines);
    if (sum != 0) ui.store().put(wheel_taken_id(ui.window_key()), memory::FrameNumber{ui.window().frame_number});
    return sum;
}

// With 7.5 visible lines and a screen per notch, the first notch down gives 7 and keeps 0.5; the
// second gives 8.
std::int64_t wheel_rest(memory::WidgetUi& ui, memory::UiId list, float line_height, float visible_lines) {
    const memory::UiId rest_id = memory::child_id(list, "wheel-rest");
    const float rest = ui.store().get<memory::Number>(rest_id).value_or(memory::Number{0}).value;
    const WholeLines lines = carry_lines(rest, wheel_lines(ui, line_height, visible_lines));
    ui.store().put(rest_id, memory::Number{lines.rest});
    return lines.whole;
}

}  // namespace winui

}  // namespace harvel::ui::scroll
