#pragma once
// zenity's file selection, where the desktop has no portal file chooser:
// one argument vector, never a shell line. The folder and the name travel
// joined in one "--filename=" argument, so a name starting with '-' (a
// server may propose one) can never become an option.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs/file_dialog.h"

namespace harvel::platform {

// The arguments after the program's name.
std::vector<std::string> zenity_arguments(const DialogRequest& dialog);

struct ZenityMissing {};

// zenity from PATH: exit 0 gives the path it printed, any other exit (1 is
// a cancel) none; `ZenityMissing` when there is no zenity to run.
std::expected<std::optional<std::filesystem::path>, ZenityMissing> zenity_file_dialog(const DialogRequest& dialog);

}  // namespace harvel::platform
