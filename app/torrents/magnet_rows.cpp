// Magnet links that came without a window to ask in (the channel, a
// paired device, the link grabber, the command line to a window-less
// program, `-n`): each is a row before its asker is answered, named after
// the link until its start has looked the file list up, then filled in.
// One the window asks about is held by a stopped row of the same kind
// until "Add torrent" closes over it.

#include "app/adds/add_answer.h"
#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/helpers/torrent_rows.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_transfer.h"
#include "engine/naming/unicode_text.h"
#include "ipc/answers/answers.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "model/transfer/link_keys.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/names/name_check.h"
#include "torrent/trackers/magnet_trackers.h"

namespace harvel::app {

std::string App::add_magnet_row(TorrentAdd add, std::string link) {
    // "MAGNET:?" as a pasted link may spell it: the engine reads only the small letters.
    link.replace(0, std::string_view("magnet:").size(), "magnet:");
    const auto key = torrent::magnet_key(link);
    auto address = engine::Url::parse(link);
    if (!key || !address) return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
    if (const model::Item* listed = torrent_row_of(items, *key)) {
        logging::logger("harvel::app")->info("{}: this torrent is in the list already", listed->file_name);
        return add_answer(listed->id);
    }
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    std::filesystem::path folder =
        add.folder.value_or(model::category_folder(category, downloads_folder, settings.category_dirs));
    const std::string name = torrent::replace_unsafe_chars(model::transfer::link_display_name(link));
    const std::uint64_t id = add_item(std::move(*address), folder / name, category, {}, std::nullopt, std::nullopt,
                                      add.request.value_or(ipc::IpcRequest{}), "from a magnet link");
    model::Item& row = items.back();
    row.torrent = model::TorrentSpec{.hash = *key,
                                     .files = std::nullopt,
                                     .folder = std::move(folder),
                                     .uploaded = 0,
                                     .seeded_secs = 0,
                                     .upload_limit = std::nullopt,
                                     .in_order = false,
                                     .ends_first = true};
    if (add.group) row.group = add.group;
    if (add.package) row.package = add.package;
    if (add.held) {
        row.status = model::Status::Stopped;  // the window's question decides
    } else if (!add.later) {
        start_download(id, false);
    } else if (add.queue < queues.size()) {
        queues[add.queue].items.push_back(id);
    }
    list_changed = true;
    return add_answer(id);
}

std::optional<std::uint64_t> App::keep_asked_magnet(const TorrentAdd& add, std::string link) {
    TorrentAdd held = add;
    held.held = true;
    const std::uint64_t first = next_id;
    (void)add_magnet_row(std::move(held), std::move(link));
    if (next_id == first) return std::nullopt;
    return items.back().id;
}

void App::drop_asked_row(std::optional<std::uint64_t> id) {
    const model::Item* row = id ? find_item(*id) : nullptr;
    // Never started, so nothing of it is in the session or on the disk.
    if (!row || row->job || row->size || !row->torrent || is_running(*id)) return;
    std::erase_if(items, [&](const model::Item& item) { return item.id == *id; });
    index_.reset();
    for (auto& queue : queues) std::erase(queue.items, *id);
    selection::unselect(selection, *id);
    list_changed = true;
}

void App::fill_looked_up_rows() {
    running_rows_.each(items, [&](model::Item& row) {
        TorrentTransfer* transfer = row.torrent ? torrent_transfer(row) : nullptr;
        if (!transfer) return;
        auto listing = transfer->take_listing();
        if (!listing) return;
        row.dest = torrent_destination(*listing, row.torrent->folder, row.torrent->files);
        row.file_name = engine::utf8_lossy(row.dest.filename().native());
        row.size = torrent::payload_size(*listing);
        if (auto address = engine::Url::parse(torrent::with_magnet_peers(row.url.text(), row_peers(listing->peers)))) {
            row.url = std::move(*address);
        }
        list_changed = true;
    });
}

}  // namespace harvel::app
