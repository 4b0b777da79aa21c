#pragma once
// "Download later": the queue new downloads are filed into, and whether
// it starts at once. The window edits the App's `QueuePick` in place; its
// step carries the choice, which the App applies by the queue's name
// (app/dialogs/add_url_outcomes.h).

#include "app/dialogs/queue_pick.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent queue_pick_size{340, 110};

DialogStep<app::QueueChoice> queue_pick_window(DialogOwner& owner, app::QueuePick& pick);
DialogStep<app::QueueChoice> queue_pick_body(memory::WidgetUi& ui, app::QueuePick& pick, memory::Point origin);

}  // namespace harvel::ui::dialogs
