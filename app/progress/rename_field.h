#pragma once
// The progress window's "Rename" field as the record keeps it: the field
// follows the row until the user types; a valid typed name is committed
// 3 s after the last change, at once by Confirm, Enter or leaving the
// field, and a name still waiting when the window closes or hides is
// committed before it goes (a name the user saw accepted never vanishes).
// A commit leaves the name in `pending_rename`, handed back as the
// window's `Rename` action. Times are seconds of the window's frame clock.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/moves/deferred_rename.h"
#include "app/progress/progress_window.h"

namespace harvel::app::progress {

inline constexpr double rename_delay = 3;  // seconds after the last change

// The typed text checked: a name, none (empty: no renaming), or the problem.
struct RenameCheck {
    std::optional<std::string> name;
    std::optional<NameProblem> problem;
    bool valid() const { return !problem; }
};
RenameCheck check_rename_text(std::string_view text);

// Start of every frame: with no commit waiting and nothing pending, the
// field takes the row's name when it was never filled or the row's name
// changed since.
void sync_rename_field(ProgressWindow& window, const std::optional<std::string>& row_name);

// The user changed the text.
void rename_text_changed(ProgressWindow& window, double now);

// With a commit waiting: commits once it is due and answers none, else the
// seconds left (for a repaint); none too when nothing waits any more.
std::optional<double> rename_wait(ProgressWindow& window, double now);

// Confirm's state: the field is enabled, the text passes, and it differs
// from the name handed over (or equals it while not yet shown as saved).
bool rename_confirm_enabled(const ProgressWindow& window, bool field_enabled);

// Confirm, Enter or the field losing the focus: commits when Confirm
// would be enabled; whether it did.
bool commit_rename_now(ProgressWindow& window, bool field_enabled);

// Close or Hide: a valid name still waiting out its delay is committed.
void commit_waiting_rename(ProgressWindow& window);

}  // namespace harvel::app::progress
