#pragma once
// A start of `harvel` with a window: its request goes to the running
// instance of its data folder, or this process becomes that instance and
// opens its main window. Without an X display it says so and suggests the
// window-less mode. The result is the process's exit code.

#include <functional>
#include <span>
#include <string>

#include "app/core/app.h"
#include "app/wake/wake.h"
#include "ui/host/frame/ui.h"

namespace harvel::ui::host {

class WindowHost;

// The main window's pass for the App, made once before the first frame by
// the layers above the host; each frame runs it after `App::run_command`.
using MainPassMaker = std::function<FrameBody(app::App&, WindowHost&, const app::WakeFunction&)>;

// `arguments` without the program path. Without a pass maker the frame
// still runs `App::update`, with no steps of a window.
int run_windowed(std::span<const std::string> arguments, const MainPassMaker& main_pass = {});

}  // namespace harvel::ui::host
