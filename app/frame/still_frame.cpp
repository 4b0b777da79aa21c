/*
 * Tells whether the app's state still equals the summary in shown_. While rows run or arrive,
 * imports run or something waits for a window, shown_state gives no summary, and still then
 * answers false.
 */
#include "app/frame/still_frame.h"

#include "app/core/app.h"

namespace harvel::app::frame {
namespace {

bool waits_for_window(const App& app) {
    return app.message || !app.later_notices.empty() || app.duplicate_question || !app.pending_duplicates.empty() ||
           app.limit_notice || app.turn_off_countdown || !app.complete_dialogs.empty() ||
           !app.group_complete_dialogs.empty() || !app.restart_after_stop.empty() || app.reveal_row ||
           app.show_menu_ask || app.drop_menu_ask;
}

std::uint64_t folded_queues(const App& app) {
    std::uint64_t folded = app.queues.size();
    for (const model::Queue& queue : app.queues) {
        // The lowest bit of the added term is the running flag: 3 items in a running queue add 7,
        // in a stopped one 6. Multiplying first makes queue order count, and unsigned overflow
        // merely wraps.
        folded = folded * 1'000'003 + queue.items.size() * 2 + (queue.running ? 1 : 0);
    }
    return folded;
}

}  // namespace

std::optional<ShownState> shown_state(const App& app) {
    if (!app.running_rows().empty() || app.rows_arriving() || !app.imports.running.empty() || waits_for_window(app)) {
        return std::nullopt;
    }
    return ShownState{.list_changes = app.list_changed.raised(),
                      .items = app.items.data(),
                      .item_count = app.items.size(),
                      .torrent_figures = app.torrent_state.figures_changes,
                      .queues = folded_queues(app),
                      .selected = app.selection.selected.size()};
}

bool StillFrames::still(const App& app) const {
    const std::optional<ShownState> now = shown_state(app);
    // Both sides must hold a value, as two empty ones would otherwise compare equal.
    return now && shown_ && *now == *shown_;
}

}  // namespace harvel::app::frame
