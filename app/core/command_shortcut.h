#pragma once
// The shortcut hint a drawn menu shows beside an entry: the key that
// sends the same command from the main window ("Ctrl+N" beside
// "&Add new download"). Key names stay as the keyboard prints them.

#include <optional>
#include <string>

#include "app/core/command.h"

namespace harvel::app {

// None for a command without a key of its own.
std::optional<std::string> command_shortcut_label(const Command& command);

}  // namespace harvel::app
