#pragma once
// The bottom row both completion dialogs share: "Don't show this dialog
// again" and the "Snooze" menu button 12 points after the box's label
// (never past the row's width), whose menu lists the four snooze lengths.

#include <optional>

#include "app/queues/queue_records.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::dialogs {

// The snooze menu's entries, in `SnoozeChoice` order.
inline constexpr const char* snooze_entries[] = {"For 30 minutes", "For 1 hour", "For 8 hours",
                                                 "Until Harvel restarts"};

// The menu button's width for a caption `text_width` wide, and its left
// edge after a box label `label_width` wide, within a row `width` wide.
float snooze_button_width(float text_width);
float snooze_button_x(float label_width, float button_width, float row_width);

// Edits `dont_show`; the entry chosen in this frame, if any.
std::optional<app::SnoozeChoice> snooze_row(memory::WidgetUi& ui, float left, float top, float y, bool& dont_show,
                                            float width);

}  // namespace harvel::ui::dialogs
