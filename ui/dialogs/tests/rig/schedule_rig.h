#pragma once
// The dialog rig's "schedule": the scheduler's "Schedule" page for a
// stored queue named "Night" (a start at 23:00:00 once tomorrow, the
// retries, the open file and the turn-off ticked) in a window of the
// scheduler's content size, until the scheduler window itself is there.
// Each time the queue the form writes changes it prints "queue " and the
// queue in the list file's form on one line; Escape closes the calendar
// first, then the window.

#include <optional>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs::rig {

inline constexpr std::string_view schedule_kind = "schedule";

// None: not this kind.
std::optional<DialogStep<>> show_schedule(std::string_view kind, DialogOwner& owner);

}  // namespace harvel::ui::dialogs::rig
