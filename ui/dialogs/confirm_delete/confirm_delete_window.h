#pragma once
// "Confirm deletion of downloads": the question by count, the box that
// deletes the files too, Yes (the default) and No, and "Don't show this
// dialog again". A question longer than three lines makes the window 13
// points taller per line from the next frame on.

#include "app/dialogs/delete_confirmation.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent confirm_delete_size{374, 146};
inline constexpr std::string_view confirm_delete_id = "confirm-delete";

// Done: the two boxes as they stood when the user confirmed.
DialogStep<app::DeleteChoice> confirm_delete_window(DialogOwner& owner, app::DeleteConfirmation& asked);
DialogStep<app::DeleteChoice> confirm_delete_body(memory::WidgetUi& ui, app::DeleteConfirmation& asked, float extra,
                                                  memory::Point origin);

}  // namespace harvel::ui::dialogs
