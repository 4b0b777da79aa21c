// The App's side of the "Torrent files" window: its list read off the
// window thread, and a new choice of files stored on the row and handed to
// the torrent, at once or, while an action or a data check works on it,
// as soon as both have ended.

#include <algorithm>

#include "app/core/app.h"
#include "app/helpers/torrent_rows.h"
#include "app/torrents/torrent_control.h"
#include "i18n/tr.h"

namespace harvel::app {

void App::open_torrent_files(std::uint64_t id) {
    const model::Item* row = find_item(id);
    if (!row) return;
    TorrentControl* control = row->torrent ? torrent_control() : nullptr;
    if (!control) {
        torrent_files.reset();
        torrent_files_loading.reset();
        return;
    }
    torrent_files_loading = start_torrent_files_read(*control, *row, window_wake());
}

void App::take_torrent_files_read() {
    if (!torrent_files_loading) return;
    auto read = torrent_files_loading->slot->take();
    if (!read) return;
    const std::uint64_t id = torrent_files_loading->id;
    torrent_files_loading.reset();
    model::Item* row = find_item(id);
    if (!row || !row->torrent) return;
    if (!read->has_value()) {
        row->log_line(i18n::format_named(i18n::tr("The torrent's files could not be read: {error}"),
                                         {{"error", read->error()}}));
        return;
    }
    torrent_files = torrent_files_view(*row, **read);
}

void App::choose_torrent_files(std::uint64_t id, const std::vector<std::uint64_t>& files, bool all,
                               std::uint64_t size) {
    model::Item* row = find_item(id);
    if (!row || !row->torrent) return;
    const auto& old = row->torrent->files;
    const bool adds = !all && old && std::ranges::any_of(files, [&](std::uint64_t index) {
        return std::ranges::find(*old, index) == old->end();
    });
    row->torrent->files = all ? std::nullopt : std::optional(files);
    row->size = size;
    row->log_line(i18n::tr_n(files.size(), "{n} file chosen to download", "{n} files chosen to download"));
    list_changed = true;
    TorrentControl* control = torrent_control();
    if (!control) return;
    // Only the latest choice is handed over; whether any of those held
    // added a file decides whether a stopped row stays paused.
    const auto [held, first] = torrent_state.held_choices.try_emplace(row->torrent->hash, adds);
    if (!first) held->second = held->second || adds;
    hand_held_file_choices(*control);
}

bool App::torrent_choice_waits(const TorrentControl& control, const std::string& key) const {
    // Busy first: an action that ends now has already put the check it
    // starts into the session's table.
    return control.is_busy(key) || torrent_phase(key) == std::uint8_t{0};
}

void App::hand_held_file_choices(TorrentControl& control) {
    for (auto held = torrent_state.held_choices.begin(); held != torrent_state.held_choices.end();) {
        model::Item* row = torrent_row_of(items, held->first);
        if (row && torrent_choice_waits(control, held->first)) {
            ++held;
            continue;
        }
        if (row) {
            control.run_action(listed_keys(), *row->torrent,
                               torrent::ChooseFiles{.files = row->torrent->files, .keep_paused = held->second && !row->job});
        }
        held = torrent_state.held_choices.erase(held);
    }
}

}  // namespace harvel::app
