#pragma once
// The dialog rig's Help windows: "about", "tell-a-friend" (its copy and
// mail through the real clipboard and the xdg-open first on PATH),
// "updates" (this build's check, answered on the check's blocking pool;
// each check started writes "check N" to the error stream) and "updates-available" (a release
// with notes; "Download" hands its page to the opener).

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::rig {

// None: not one of these kinds.
std::optional<DialogStep<>> show_help(std::string_view kind, DialogOwner& owner);
std::optional<std::string_view> help_id(std::string_view kind);

}  // namespace harvel::ui::dialogs::rig
