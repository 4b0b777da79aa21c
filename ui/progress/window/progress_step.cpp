/*
 * Walks the progress windows once per call, drawing those that are due and passing on what they
 * answer. Views are refreshed first, then the windows are drawn in list order while their actions
 * are collected, and the actions are applied when the walk is over.
 */
#include "ui/progress/window/progress_step.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/torrents/torrent_transfer.h"
#include "app/launch/spawn.h"
#include "ui/memory/state/ui_id.h"
#include "ui/progress/window/progress_window.h"

namespace harvel::ui::progress {

void show_progress_windows(app::App& app, dialogs::DialogOwner& owner) {
    const std::uint64_t fingerprint = app.progress_fingerprint();
    app.refresh_progress_views(fingerprint);
    // Held back with the window's id, so that no action can change the window list or the rows
    // while the loop holds references into them.
    std::vector<std::pair<std::uint64_t, app::progress::ProgressAction>> actions;
    for (app::progress::ProgressWindow& window : app.progress_windows) {
        const model::Item* row = app.find_item(window.id);
        if (!row) continue;
        if (window.hidden && window.tray_present) continue;
        window.hidden = false;
        const auto front = std::find(app.progress_to_front.begin(), app.progress_to_front.end(), window.id);
        if (front != app.progress_to_front.end()) {
            if (dialogs::DialogWindow* native = owner.host.native(memory::pair_id("progress", window.id))) {
                native->show();
                native->focus();
            }
            // Dropped even when no native window exists yet, so a request is tried only once.
            app.progress_to_front.erase(front);
        }
        // A torrent row shows its pages only while its torrent runs.
        const app::TorrentTransfer* torrent = app::torrent_transfer(*row);
        // A named local because the inputs carry a pointer into it, which must last through the
        // call below.
        const std::optional<torrent::TorrentView> view = torrent ? torrent->details() : std::nullopt;
        ProgressFrameResult result = progress_window(
            owner, window, {.row = *row, .main_visible = window.main_visible, .torrent_view = view ? &*view : nullptr});
        if (result.open_in_browser) app::launch::open_stored_address(row->url.without_password().text());
        if (!std::holds_alternative<std::monostate>(result.action)) {
            actions.emplace_back(window.id, std::move(result.action));
        }
    }
    for (const auto& [id, action] : actions) app.apply_progress_action(id, action);
}

}  // namespace harvel::ui::progress
