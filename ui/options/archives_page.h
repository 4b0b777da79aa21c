#pragma once
// The "Archives and Link grabber" page of the Options window. Its archives
// group switches extraction after a download and the move to the Trash,
// chooses where the contents go and names the program that extracts 7z
// archives (as found when the window opened); its link grabber group
// switches look-ups as links arrive, hidden web pages and Click'n'Load.
// Each edit goes to the working copy, applied only on OK.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void archives_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
