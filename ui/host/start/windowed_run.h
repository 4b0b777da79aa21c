#pragma once
// A start of `harvel` with a window: its request goes to the running
// instance of its data folder, or this process becomes that instance and
// opens its main window. Without an X display it says so and suggests the
// window-less mode. The result is the process's exit code.

#include <span>
#include <string>

namespace harvel::ui::host {

// `arguments` without the program path.
int run_windowed(std::span<const std::string> arguments);

}  // namespace harvel::ui::host
