// The one-time date field's reset; see once_at_picker.h.
#include "ui/choice/time/once_at_picker.h"

#include "ui/memory/state/store_rules.h"

namespace harvel::ui::choice::scheduler {

memory::UiId once_at_calendar_id() { return memory::pair_id("date-picker", "once-at"); }

void once_at_picker(memory::WidgetUi& ui, model::scheduler::TimePickerState& state) {
    state.typed.clear();
    // The selected field keeps its value, which has no effect while no picker is focused; the next
    // focus sets it anew.
    state.focused.reset();
    memory::remove_picker(ui.store(), once_at_calendar_id(), true);
}

}  // namespace harvel::ui::choice::scheduler
