#pragma once
// Page 1, "Downloaded file types": the file types taken over at once and
// the sites left to the browser, each with its "Default" giving back the
// built-in list, "Edit list ..." for the addresses left to the browser,
// and the minimum size box (flagged out of 0 to 10,000,000, kept as typed).

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void file_types_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
