/*
 * Sets up and reads a window's record: which page it shows, what follows on completion and which
 * action a frame hands back. `completion_choice` folds the completion fields into one value, which
 * `completion_flags` can pack into 32 bits, while `take_pending` empties the pending slots one at
 * a time. The title functions work from the download's row, not from the record.
 */
#include "app/progress/progress_window.h"

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace harvel::app::progress {

ProgressWindow ProgressWindow::new_state(std::uint64_t id, bool show_complete) {
    ProgressWindow window;
    window.id = id;
    window.show_complete_dialog = show_complete;
    return window;
}

void ProgressWindow::show_section(std::string_view word) {
    constexpr std::array<std::string_view, 3> pages{"status", "limit", "done"};
    constexpr std::array<std::string_view, 5> torrent_pages{"files", "peers", "trackers", "pieces", "general"};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The position in the table is the stored tab number, so reordering the words changes
        // which page they open.
        if (pages[page] == word) tab = static_cast<std::uint8_t>(page);
    }
    for (std::size_t page = 0; page < torrent_pages.size(); ++page) {
        if (torrent_pages[page] != word) continue;
        torrent_tab = static_cast<std::uint8_t>(page);
        details = true;
    }
}

CompletionChoice ProgressWindow::completion_choice() const {
    // The dialog takes precedence: hang up, exit and power choices stay in the record but are left
    // out of the answer.
    if (show_complete_dialog) return std::monostate{};
    CompletionActions actions{.hang_up = hang_up, .exit_when_done = exit_when_done, .force_close = force_close,
                              .power = std::nullopt};
    if (turn_off) {
        // Any number other than 1 and 2, not just 0, means shutting down.
        actions.power = power_action == 1 ? PowerAction::Sleep
                        : power_action == 2 ? PowerAction::Hibernate
                                            : PowerAction::ShutDown;
    }
    return actions;
}

ProgressAction ProgressWindow::take_pending(ProgressAction action) {
    // A real action goes first and leaves the slots filled for a later frame. `std::exchange`
    // clears the slot it takes from, so a change is handed back once.
    if (!std::holds_alternative<std::monostate>(action)) return action;
    if (pending_limit) return *std::exchange(pending_limit, std::nullopt);
    if (pending_upload_limit) return *std::exchange(pending_upload_limit, std::nullopt);
    if (pending_files) return *std::exchange(pending_files, std::nullopt);
    if (pending_rename) return *std::exchange(pending_rename, std::nullopt);
    return action;
}

std::uint32_t completion_flags(const CompletionActions& actions) {
    const std::uint32_t power = actions.power ? static_cast<std::uint32_t>(*actions.power) : 0xFFU;
    // Hang up alone gives 0xFF000001; exit with force close gives 0xFF010100.
    return (actions.hang_up ? 1U : 0U) | (actions.exit_when_done ? 1U << 8 : 0U) |
           (actions.force_close ? 1U << 16 : 0U) | power << 24;
}

namespace {

std::string title_with_name(const model::Item& item, std::string name) {
    if (!item.size || *item.size == 0) return name;
    const double percent =
        std::round(static_cast<double>(item.downloaded) / static_cast<double>(*item.size) * 100);
    const double top = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    // More bytes than the size give more than 100: 3 of 2 shows 150%. The clamp keeps the cast in
    // range, as converting a double too big for the integer type is undefined.
    const auto shown = static_cast<std::uint32_t>(std::clamp(percent, 0.0, top));
    return std::to_string(shown) + "% " + name;
}

}  // namespace

std::string progress_title(const model::Item& item) { return title_with_name(item, item.file_name); }

std::string progress_caption(const model::Item& item) {
    // In a right-to-left interface a Latin name keeps its own order
    // ("127.0.0.1 - pics", not "pics - 127.0.0.1").
    // Drawn text knows embeddings, not isolates.
    return i18n::drop_isolates_for_ltr(
        title_with_name(item, i18n::ui_is_rtl() ? i18n::isolate_auto(item.file_name) : item.file_name));
}

}  // namespace harvel::app::progress
