#pragma once
// The "Download panels" sub-window's body: the switch for the download
// button over videos, the sites it never shows on (greyed, text kept, while
// the switch is off), "Export..." and "Import..." through the file pickers
// ("opt-panels-export", "opt-panels-import"; only answers this window asked
// for are taken), the outcome line and OK / Cancel. The file work runs off
// the window thread; its message shows once it is in.

#include "app/options/sub_windows.h"
#include "ui/memory/widget_ui.h"
#include "ui/options/option_widgets.h"

namespace harvel::ui::options {

inline constexpr std::string_view panels_export_pick = "opt-panels-export";
inline constexpr std::string_view panels_import_pick = "opt-panels-import";

PairAnswer panels_editor(memory::WidgetUi& ui, float width, app::options::PanelsEdit& edit, memory::Point origin);

}  // namespace harvel::ui::options
