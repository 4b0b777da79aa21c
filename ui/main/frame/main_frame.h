#pragma once
// The main window's pass for the App: the look it starts with, then each
// frame the App's pickers filed under their ids, `App::update` with this
// window's steps (the pickers' answers, the off-screen switch, the theme
// check with the title bar's variant, the window's face, every open dialog
// of the App in its fixed order) and the dialog
// queue's end-of-frame start. The window draws only its face: the list,
// menu bar and toolbar come with their own layers.

#include "app/core/app.h"
#include "app/wake/wake.h"
#include "ui/host/frame/ui.h"
#include "ui/host/window_host.h"

namespace harvel::ui::mainframe {

// Made once, before the first frame; the App and the host outlive it.
host::FrameBody main_window_pass(app::App& app, host::WindowHost& host, const app::WakeFunction& wake);

}  // namespace harvel::ui::mainframe
