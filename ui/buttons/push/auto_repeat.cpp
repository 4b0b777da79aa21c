/*
 * Keeps one due time per held control in the store, under a child of the control's id, and asks
 * for the next frame itself so that steps come without further input.
 */
#include "ui/buttons/push/auto_repeat.h"

#include <algorithm>

#include "ui/memory/state/value_kinds.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::buttons::winui {
namespace {

// The least wait before the frame that checks a due step.
constexpr double least_wait = 0.01;

}  // namespace

bool auto_repeat(memory::WidgetUi& ui, const memory::Response& held) {
    const memory::UiId id = memory::child_id(held.id, "repeat-at");
    if (!held.held) {
        // Forgetting the due time is what makes the next press act at once.
        ui.store().remove<memory::Time>(id);
        return false;
    }
    if (!held.pointer || !memory::contains(held.rect, *held.pointer)) {
        ui.request_frame_after(repeat_paused_frame);
        // The due time stays stored, so a pointer that returns after it acts in that frame.
        return false;
    }
    const double now = ui.now();
    const std::optional<memory::Time> due = ui.store().get<memory::Time>(id);
    bool act = false;
    double next = 0;
    if (!due) {
        act = true;
        next = now + repeat_delay;
    } else if (now >= due->value) {
        act = true;
        // Pressed at 10.0, the first repetition is due at 10.4; a frame at 10.43 acts and sets
        // 10.45, not 10.48.
        next = due->value + repeat_interval;
    } else {
        next = due->value;
    }
    ui.store().put(id, memory::Time{next});
    // After a late frame the next due time may already have passed; the wait is then 0.01 s
    // instead of a negative one.
    ui.request_frame_after(std::max(next - now, least_wait));
    return act;
}

}  // namespace harvel::ui::buttons::winui
