#pragma once
// The check of a new download's folder once the user confirmed: it
// exists and takes files (looked at off the window thread), or the user is
// asked to create it, or told it can't be written to. The confirmation
// waits in `check.pending` (0 or 1, the caller's own codes; 2 none) and is
// given back once the folder is there; 2 while asking, and after the user
// declined or closed the question (the check is then cleared).

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/dialogs/file_info_state.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

std::uint8_t check_target_folder(DialogOwner& owner, app::FolderCheck& check, const std::filesystem::path& folder,
                                 const app::WakeFunction& wake, std::string_view title);

}  // namespace harvel::ui::dialogs
