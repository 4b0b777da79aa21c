#pragma once
// The dialog rig's completion windows: "complete" ("Download complete" of
// a 1 MiB file, printing "action N" for each button or key), "group-done"
// ("Downloads complete" of one finished and five failed downloads),
// "turn-off" (the countdown 27 s before its end; it prints "answer Done"
// at the end and turns nothing off) and "speed-settings".

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::rig {

// None: not one of these kinds.
std::optional<DialogStep<>> show_completion(std::string_view kind, DialogOwner& owner);
std::optional<std::string_view> completion_id(std::string_view kind);

}  // namespace harvel::ui::dialogs::rig
