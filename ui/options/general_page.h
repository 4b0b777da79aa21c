#pragma once
// Page 0, "Browser/System Integration": the seven switches (start with the
// computer greyed and off in a portable copy, the Manifest 2 one always
// greyed), the show/hide shortcut recorder with "Clear" and its conflict
// look, the browsers whose downloads are captured, "Test browser
// integration..." and the greyed "Add browser...", and the openers of the
// keys and download panels sub-windows beside the greyed menu-items row.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void general_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
