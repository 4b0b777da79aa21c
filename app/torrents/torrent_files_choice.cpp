// The App's side of the "Torrent files" window: its list read off the
// window thread, and a new choice of files stored on the row and handed to
// the torrent.

#include <algorithm>

#include "app/core/app.h"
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
    if (!control || control->is_busy(row->torrent->hash)) return;
    control->run_action(listed_keys(), *row->torrent,
                        torrent::ChooseFiles{.files = row->torrent->files, .keep_paused = adds && !row->job});
}

}  // namespace harvel::app
