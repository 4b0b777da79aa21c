#pragma once
// The Save to page: the category chosen in a combo box, its file types,
// its download folder (typed or picked), the category editor and the
// restore question opened above the window, the three saved-file switches,
// the greyed temporary-directory group, and "Restore the built-in
// categories" in the window's bottom row. The folder text is written into
// the working copy every frame, so a picked or typed folder is never lost
// to a change of selection.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void save_to_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
