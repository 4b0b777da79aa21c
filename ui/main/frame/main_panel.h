#pragma once
// The main window's panel, once a frame inside the App's update: the
// theme's window colour laid over the whole window, the drawn caption
// when the theme names one, the main window under it, then the menu entry
// the keyboard lit in this window handed to the screen reader.

#include "app/core/app.h"
#include "ui/main/frame/main_window.h"

namespace harvel::ui::memory {
class WidgetUi;
}

namespace harvel::ui::mainframe {

void main_window_panel(app::App& app, memory::WidgetUi& ui, MainWindowState& state);

}  // namespace harvel::ui::mainframe
