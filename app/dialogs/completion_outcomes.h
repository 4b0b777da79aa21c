#pragma once
// What the App does with the answers of the "Download complete" and
// "Downloads complete" dialogs: "Open" on the "asked" worker and its late
// answer, "Open with" and "Open folder" on their own threads, the box and
// the snooze applied however a dialog closes, "Show in list", a drag out's
// result, and the turn-off countdown's end. No window here.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/dialogs/dialog_outcomes.h"
#include "app/queues/queue_records.h"

namespace harvel::app {

class App;

// What the user did in a "Download complete" window this frame.
enum class CompleteAction : std::uint8_t { none, open, open_with, open_folder, close, snoozed };
// What the user did in a "Downloads complete" window this frame.
enum class GroupAction : std::uint8_t { none, open_folder, show_in_list, close };

// Enter and Escape wait while a drag out runs and for 0.5 s after one.
inline constexpr std::chrono::milliseconds drag_out_quiet{500};
bool drag_out_busy(const CompleteDialog& dialog, std::chrono::steady_clock::time_point now);

// One frame of a "Download complete" dialog: a delivered "Open" answer
// read, then the action applied; true when the dialog closes (a file that
// opened, a snooze, "Open with", "Open folder", Close). A window closed by
// its own close button is `closed_by_window`.
bool step_complete_dialog(App& app, CompleteDialog& dialog, CompleteAction action, bool closed_by_window = false);
// The "Downloads complete" dialog's action; true when it closes.
bool step_group_dialog(App& app, const GroupCompleteDialog& dialog, GroupAction action, bool closed_by_window = false);

// "Don't show this dialog again" and the chosen snooze of a closing dialog.
void apply_completion_choices(App& app, const CompletionChoices& choices);
// The main window in front, the group's rows selected (the view shows all
// downloads when it hides one of them).
void show_group_in_list(App& app, const std::vector<std::uint64_t>& ids);

// A drag out of the handle ended: with the place the file went, the row
// and its open windows follow it; without one, the row is marked as moved
// away, which later opens give as the dragged-out notice.
void apply_drag_out(App& app, std::uint64_t id, const std::optional<std::filesystem::path>& new_place);
// Every drag out's result that came since the last frame, applied once.
void take_drag_out_results(App& app);

// The countdown's whole seconds: plus one when at least 1 ms is left over.
std::uint64_t turn_off_seconds(std::chrono::nanoseconds remaining);
// The countdown's answer: Done turns the computer off (logind, on its own
// thread), Closed calls it off; either way the countdown is gone.
void apply_turn_off_answer(std::optional<TurnOffCountdown>& countdown, DialogAnswer answer);

}  // namespace harvel::app
