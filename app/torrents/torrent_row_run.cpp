// The App's side of a torrent row's run: started like any download through
// the controller once its .torrent is on the disk, its piece order switched, what the menus read of it.

#include <algorithm>
#include <set>

#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/torrents/kept_torrent_writes.h"
#include "app/torrents/torrent_control.h"
#include "app/torrents/torrent_transfer.h"
#include "i18n/tr.h"
#include "torrent/watch/torrent_table.h"

namespace harvel::app {
namespace {

constexpr std::uint64_t bytes_per_kb = 1024;

// An unknown size or a size of 0 counts as not complete, so an empty row never passes as finished.
bool has_every_byte(const model::Item& item) {
    return item.size && *item.size > 0 && item.downloaded >= *item.size;
}

}  // namespace

// The row must have its torrent set, as it is dereferenced unchecked. The row either fails, waits
// as Queued for its .torrent to be written, or starts a transfer.
void App::start_torrent_download(model::Item& item, bool want_window) {
    TorrentControl* control = torrent_control();
    if (!control) {
        fail_start(item, i18n::tr("the torrent session could not start"));
        return;
    }
    if (kept_writes_->unwritten(item.torrent->hash)) {
        // Its .torrent is on its way to the disk: it starts once there.
        item.status = model::Status::Queued;
        // The window choice is kept under the row's id for the later start; a second call while
        // waiting replaces it.
        starts_after_kept_[item.id] = want_window;
        return;
    }
    TorrentTransfer::Start start{*item.torrent, item.url, item.dest};
    // A row that already has every byte is started to share, even with the setting off.
    start.keep_sharing = settings.torrent_keep_sharing || has_every_byte(item);
    start.check_folder = item.torrent->first_start;
    const std::optional<std::uint64_t> boxed = limit_in_box(item.id);
    // The box's limit beats the row's own, and either beats the general setting. Those two are
    // passed on as they are, while the setting is scaled: 500 gives 512000, and 0 counts as 1,
    // giving 1024.
    if (boxed || item.own_limit) {
        start.download_on = true;
        start.download_rate = boxed ? *boxed : *item.own_limit;
    } else {
        start.download_on = settings.speed_limit_on;
        start.download_rate = std::max<std::uint64_t>(settings.speed_limit_kb, 1) * bytes_per_kb;
    }
    auto transfer = TorrentTransfer::start(*control, listed_keys(), std::move(start), mark_torrent_files(runtime_));
    run_started(item, std::move(transfer), item.downloaded > 0 ? i18n::tr("Resumed") : i18n::tr("Started"), boxed,
                want_window);
}

// Flips one flag and leaves the other alone. Without a running transfer only the row changes, and
// the next start copies it from there.
void App::toggle_piece_order(std::uint64_t id, bool ends_first) {
    model::Item* item = find_item(id);
    if (!item || !item->torrent) return;
    model::TorrentSpec& row_torrent = *item->torrent;
    if (ends_first) {
        row_torrent.ends_first = !row_torrent.ends_first;
    } else {
        row_torrent.in_order = !row_torrent.in_order;
    }
    if (TorrentTransfer* transfer = torrent_transfer(*item)) transfer->set_piece_order(piece_order_of(row_torrent));
    list_changed = true;
}

// Returns a copy made under the lock, since tasks on the runtime erase keys from the set.
std::set<std::string> App::torrents_in_flight() const {
    if (!torrents_) return {};
    auto& handles = *torrents_->handles();
    const std::scoped_lock lock(handles.flight_lock);
    return handles.in_flight;
}

// None means no controller, no session or no entry for the key. The local session pointer keeps
// the session alive while its table is read.
std::optional<std::uint8_t> App::torrent_phase(const std::string& key) const {
    if (!torrents_) return std::nullopt;
    const torrent::SharedSession session = torrents_->session();
    if (!session) return std::nullopt;
    const auto snapshot = torrent::torrent_snapshot(torrent::session_table(*session), key);
    return snapshot ? std::optional(snapshot->phase) : std::nullopt;
}

}  // namespace harvel::app
