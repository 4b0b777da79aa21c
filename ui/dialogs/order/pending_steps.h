#pragma once
// Every dialog the App holds, drawn and its answer applied in one fixed
// order each frame, after the main window: one row per step, each naming
// its dialog. A row's window issue fills its function; a row left empty
// does nothing. A dialog closed by one row may be opened again by a later
// row of the same frame.

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/dialogs/frame/show_dialog.h"

namespace harvel::app {
class App;
}

namespace harvel::ui::dialogs {

using PendingStep = void (*)(app::App& app, DialogOwner& owner);

struct PendingRow {
    std::uint8_t step = 0;  // 1-based, in frame order
    std::string_view what;  // the dialog or queue the row works
    PendingStep run = nullptr;
};

inline constexpr std::size_t pending_step_count = 48;
const std::array<PendingRow, pending_step_count>& pending_rows();

// The steps whose windows sit above the dialogs' frame, handed in by the
// main window's pass: step 45 draws the progress windows.
struct PendingHandIns {
    PendingStep progress_windows = nullptr;
    PendingStep torrent_files = nullptr;
    PendingStep add_torrent = nullptr;
};
inline constexpr std::uint8_t progress_windows_step = 45;
inline constexpr std::uint8_t torrent_files_step = 34;
inline constexpr std::uint8_t add_torrent_step = 35;

// Runs the rows in order.
void apply_pending(app::App& app, DialogOwner& owner, const PendingHandIns& hand_ins = {});

// The rows filled so far.
void show_duplicate(app::App& app, DialogOwner& owner);
void show_queue_pick(app::App& app, DialogOwner& owner);
void show_category_editor(app::App& app, DialogOwner& owner);
void show_delete_category(app::App& app, DialogOwner& owner);
void show_file_info(app::App& app, DialogOwner& owner);
void restart_after_stop(app::App& app, DialogOwner& owner);
void grabber_lookups(app::App& app, DialogOwner& owner);
// Row 13, with the grabber's window (ui/grabber/).
void show_grabber(app::App& app, DialogOwner& owner);
void show_redownload_question(app::App& app, DialogOwner& owner);
void show_delete_queue_question(app::App& app, DialogOwner& owner);
void show_unsaved_rows_question(app::App& app, DialogOwner& owner);
void show_confirm_delete(app::App& app, DialogOwner& owner);
void show_find(app::App& app, DialogOwner& owner);
void take_property_results(app::App& app, DialogOwner& owner);
void show_add_url(app::App& app, DialogOwner& owner);
void show_about(app::App& app, DialogOwner& owner);
void show_updates(app::App& app, DialogOwner& owner);
void show_shortcuts(app::App& app, DialogOwner& owner);
void show_tell_friend(app::App& app, DialogOwner& owner);
void show_limit_notice(app::App& app, DialogOwner& owner);
void take_clipboard_batch(app::App& app, DialogOwner& owner);
void show_message(app::App& app, DialogOwner& owner);
// Row 32, with the feeds window (ui/feeds/).
void show_rss(app::App& app, DialogOwner& owner);
// Row 39, with the batch window (ui/batch/).
void show_batch(app::App& app, DialogOwner& owner);
// Row 40, with the Options window (ui/options/).
void show_options(app::App& app, DialogOwner& owner);
// Row 41, with the scheduler window (ui/scheduler/).
void show_scheduler(app::App& app, DialogOwner& owner);
void show_turn_off(app::App& app, DialogOwner& owner);
void show_speed_settings(app::App& app, DialogOwner& owner);
// Row 31, "Torrent settings" (and the notice of the handler's other
// programs once the desktop named them); row 33, "Add trackers".
void show_torrent_settings(app::App& app, DialogOwner& owner);
void show_add_trackers(app::App& app, DialogOwner& owner);
void show_complete_dialogs(app::App& app, DialogOwner& owner);
void show_group_done_dialogs(app::App& app, DialogOwner& owner);
// Row 3, "Files already there"; row 26, the properties windows' "Files...".
void show_existing_files(app::App& app, DialogOwner& owner);
void take_torrent_files_requests(app::App& app, DialogOwner& owner);

}  // namespace harvel::ui::dialogs
