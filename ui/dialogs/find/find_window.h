#pragma once
// "Find file": the text, the three places to look, "Match case" and
// "Match whole string only", Find (off until the text is not blank and a
// place is ticked, with a hover saying so) and Cancel.

#include "app/dialogs/find_dialog.h"
#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::ui::dialogs {

inline constexpr Extent find_size{345, 241};

// The Find button's left edge for its width: widened evenly around its
// design place (73 to 146), never past 190 (8 before Cancel) nor left of 11.
float find_button_x(float width);

// Done: the search the dialog was closed with.
DialogStep<app::find::FindRequest> find_window(DialogOwner& owner, app::find::FindState& state);
DialogStep<app::find::FindRequest> find_body(memory::WidgetUi& ui, app::find::FindState& state, memory::Point origin);

}  // namespace harvel::ui::dialogs
