#pragma once
// The Downloads page: the progress window's sub-window, the start and
// complete dialogs, the download-complete snooze with "Resume now", the
// queue panels, the modification-time rule, the duplicate action, the
// User-Agent of hand-added downloads ("Automatic" follows the registry's
// reads in the state each frame) and the greyed virus-checking row.

#include "app/options/options_state.h"
#include "ui/memory/widget_ui.h"

namespace harvel::ui::options {

void downloads_page(memory::WidgetUi& ui, app::options::OptionsState& state, memory::Point origin);

}  // namespace harvel::ui::options
