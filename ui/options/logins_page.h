#pragma once
// The Sites Logins page: the heading, the logins table (site, user and a
// "*" per password character) and its "New", "Edit" and "Remove" row. The
// cookie group below the row waits for the video jobs: nothing is drawn
// there meanwhile.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void logins_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
