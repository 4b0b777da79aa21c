#pragma once
// The scheduler's reset of its one-time date field: when another queue is
// chosen or the window closes, the typed digits and the focused picker are
// forgotten and the "once-at" calendar closes, its shown month and cursor
// dropped from the window memory, so the next queue starts afresh.

#include "model/schedule/time_picker_values.h"
#include "ui/memory/state/ui_id.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::choice::scheduler {

// The calendar's memory key: ("date-picker", "once-at").
memory::UiId once_at_calendar_id();

void once_at_picker(memory::WidgetUi& ui, model::scheduler::TimePickerState& state);

}  // namespace harvel::ui::choice::scheduler
