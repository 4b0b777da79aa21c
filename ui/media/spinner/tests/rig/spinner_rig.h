#pragma once
// The dialog rig's "spinner": the busy spinner alone beside the status
// line "Looking the page up..." in a dialog of its own ("Video", 320 × 60),
// as the media dialogs place them. It writes "spinner centre X Y accent
// RRGGBB ring RRGGBB" to the error stream once (the centre in points of
// the window, as drawn), so a test can probe the ring on the screen.

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::rig {

inline constexpr std::string_view spinner_kind = "spinner";

// None: not this kind.
std::optional<DialogStep<>> show_spinner(std::string_view kind, DialogOwner& owner);

}  // namespace harvel::ui::dialogs::rig
