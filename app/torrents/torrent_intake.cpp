// Torrents that came without a window to ask in (the channel, a paired
// device, the link grabber, the command line to a window-less program,
// `-n`): a magnet link or a .torrent's bytes is a row before its asker is
// answered, refused with its reason when the torrent is listed already;
// a .torrent's bytes are kept in the data folder (written by the list
// saver before the list that names the row, the answer told after both),
// so that every start of the row, the first too, adds it from them. A
// .torrent's address is a row fetching it (a field of the row), filled in
// once fetched. A magnet row is named after the link until its start has
// looked the file list up. One the window asks about (a magnet link, a
// .torrent's address or file) is held by a stopped row of the same kind
// until "Add torrent" closes over it.

#include <algorithm>

#include "app/adds/add_answer.h"
#include "app/core/app.h"
#include "app/core/row_run.h"
#include "app/dialogs/add_torrent_outcomes.h"
#include "app/errors/error_sentences.h"
#include "app/torrents/fetch_again.h"
#include "app/helpers/torrent_rows.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/kept_torrent_writes.h"
#include "app/torrents/torrent_transfer.h"
#include "engine/naming/file_name.h"
#include "engine/naming/sanitize.h"
#include "engine/naming/unicode_text.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/answers/answers.h"
#include "ipc/connection.h"
#include "model/categories/category_folders.h"
#include "model/transfer/link_keys.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/metainfo/metainfo.h"
#include "torrent/names/name_check.h"
#include "torrent/trackers/magnet_trackers.h"

namespace harvel::app {
namespace {

std::string listed_reason(const model::Item& listed) {
    return i18n::format_named(i18n::tr("{name}: this torrent is in the list already"), {{"name", listed.file_name}});
}

std::string listed_refusal(const model::Item& listed) {
    return add_error(listed_reason(listed), ipc::answer_code::refused_torrent);
}

std::filesystem::path intake_folder(const TorrentAdd& add, const std::filesystem::path& downloads,
                                    std::span<const model::CategoryDir> dirs) {
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    return add.folder.value_or(model::category_folder(category, downloads, dirs));
}

model::TorrentSpec intake_spec(std::string key, std::filesystem::path folder) {
    return model::TorrentSpec{.hash = std::move(key),
                              .files = std::nullopt,
                              .folder = std::move(folder),
                              .uploaded = 0,
                              .seeded_secs = 0,
                              .upload_limit = std::nullopt,
                              .in_order = false,
                              .ends_first = true,
                              .file_count = 0};
}

}  // namespace

std::string App::add_magnet_row(TorrentAdd add, std::string link) {
    // "MAGNET:?" as a pasted link may spell it: the engine reads only the small letters.
    link.replace(0, std::string_view("magnet:").size(), "magnet:");
    const auto key = torrent::magnet_key(link);
    auto address = engine::Url::parse(link);
    if (!key || !address) return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
    if (const model::Item* listed = torrent_row_of(items, *key)) return listed_refusal(*listed);
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    std::filesystem::path folder = intake_folder(add, downloads_folder, settings.category_dirs);
    const std::string name = torrent::replace_unsafe_chars(model::transfer::link_display_name(link));
    const std::uint64_t id = add_item(std::move(*address), folder / name, category, {}, std::nullopt, std::nullopt,
                                      add.request.value_or(ipc::IpcRequest{}), "from a magnet link");
    items.back().torrent = intake_spec(*key, std::move(folder));
    place_intake_row(id, add);
    return add_answer(id);
}

std::string App::add_torrent_bytes(TorrentAdd add) {
    auto info = torrent::read_torrent_info(add.source);
    if (!info) return add_error(errors::torrent_error_text(info.error()), ipc::answer_code::refused_torrent);
    if (const model::Item* listed = torrent_row_of(items, info->info_hash)) return listed_refusal(*listed);
    if (torrent_service_account() && !add.held) {
        if (auto magnet = torrent::magnet_from_torrent(add.source)) {
            TorrentAdd as_link = add;
            as_link.source = std::move(*magnet);
            as_link.is_bytes = false;
            if (const TorrentAdded added = send_magnet_to_service(as_link)) return add_answer(added);
        }
    }
    auto address = engine::Url::parse(row_magnet(*info));
    if (!address) return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
    if (auto unkept = no_torrent_store()) return add_error(*unkept);
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    const std::uint64_t id = add_item(std::move(*address), {}, category, {}, std::nullopt, std::nullopt,
                                      add.request.value_or(ipc::IpcRequest{}), "from a torrent file");
    keep_torrent_file(id, *info);
    become_torrent_row(items.back(), add, std::move(*info));
    place_intake_row(id, add);
    return add_answer(id);
}

void App::become_torrent_row(model::Item& row, const TorrentAdd& add, torrent::TorrentInfo info) {
    std::filesystem::path folder = intake_folder(add, downloads_folder, settings.category_dirs);
    if (auto address = engine::Url::parse(row_magnet(info))) row.url = std::move(*address);
    index_.reset();
    row.dest = torrent_destination(info, folder, std::nullopt);
    row.file_name = engine::utf8_lossy(row.dest.filename().native());
    row.size = torrent::payload_size(info);
    row.torrent = intake_spec(info.info_hash, std::move(folder));
    row.torrent->first_start = true;
    row.torrent_fetch.reset();
}

std::optional<std::string> App::no_torrent_store() const {
    if (torrents_folder_) return std::nullopt;
    return i18n::format_named(i18n::tr("The torrent could not be saved: {error}"), {{"error", i18n::tr("no data folder")}});
}

void App::keep_torrent_file(std::uint64_t row, const torrent::TorrentInfo& info) {
    kept_writes_->note(row, info.info_hash, info.metainfo);
    list_changed = true;
}

void App::take_kept_torrent_writes() {
    for (const auto& write : kept_writes_->take_ended()) {
        const auto waiting = starts_after_kept_.extract(write->row);
        model::Item* row = find_item(write->row);
        if (!row || !row->torrent || row->torrent->hash != write->key || row->job) continue;
        if (write->error) {
            fail_start(*row, *write->error);
        } else if (!waiting.empty() && row->status == model::Status::Queued) {
            start_download(row->id, waiting.mapped());
        }
    }
}

void App::place_intake_row(std::uint64_t id, const TorrentAdd& add) {
    model::Item* row = find_item(id);
    if (!row) return;
    if (add.group) row->group = add.group;
    if (add.package) row->package = add.package;
    if (add.held) {
        row->status = model::Status::Stopped;  // the window's question decides
    } else if (!add.later) {
        row->status = model::Status::Queued;
        start_download(id, false);
    } else if (add.queue < queues.size()) {
        row->status = model::Status::Queued;
        queues[add.queue].items.push_back(id);
    }
    list_changed = true;
}

std::string App::read_torrent_source(TorrentAdd add) {
    auto slot = TorrentBytesSlot::make_empty();
    LookupSource source = lookup_source(add.source, false, add.request);
    PendingTorrentAdd pending{.add = std::move(add), .slot = slot};
    std::optional<std::uint64_t> row;
    if (is_fetched_address(pending.add.source)) {
        auto address = engine::Url::parse(pending.add.source);
        if (!address) return add_error(ipc::answer_text::unsupported, ipc::answer_code::unsupported);
        const model::Category category = pending.add.category.value_or(model::Category{model::CategoryKind::Torrents});
        const std::filesystem::path folder = intake_folder(pending.add, downloads_folder, settings.category_dirs);
        const std::string name = engine::sanitize_file_name(engine::choose_file_name_for_url(address->text(), {}));
        row = add_item(std::move(*address), folder / name, category, {}, std::nullopt, std::nullopt,
                       pending.add.request.value_or(ipc::IpcRequest{}), "from a torrent file");
        items.back().status = model::Status::Stopped;
        items.back().torrent_fetch = model::TorrentFetch{};
        items.back().log_line(i18n::tr("Fetching the .torrent file"));
        pending.row = row;
    } else {
        add_held_ = true;  // a path: read, then answered
    }
    start_torrent_read(runtime_, std::move(source), std::move(slot), window_wake());
    pending_torrent_adds.push_back(std::move(pending));
    return add_answer(row);
}

void fetch_torrents_again(App& app) {
    for (model::Item& row : app.items) {
        if (!row.torrent_fetch || row.torrent || row.job || row.status != model::Status::Stopped ||
            !is_fetched_address(row.url.text())) {
            continue;
        }
        row.log_line(i18n::tr("Fetching the .torrent file"));
        PendingTorrentAdd pending{.add = {.source = row.url.text(),
                                          .category = row.category,
                                          .folder = row.dest.parent_path(),
                                          .package = row.package ? std::optional(*row.package) : std::nullopt,
                                          .group = row.group},
                                  .slot = TorrentBytesSlot::make_empty(),
                                  .row = row.id};
        LookupSource source{pending.add.source, false,
                            app.download_options(row.url, std::nullopt, ipc::IpcRequest{}, true)};
        start_torrent_read(app.runtime(), std::move(source), pending.slot, app.window_wake());
        app.pending_torrent_adds.push_back(std::move(pending));
    }
}

void App::hold_torrent_reply(ipc::ReplySender reply, bool with_id) {
    if (pending_torrent_adds.empty()) return;
    pending_torrent_adds.back().reply = std::move(reply);
    pending_torrent_adds.back().reply_with_id = with_id;
}

void App::take_read_torrent(PendingTorrentAdd pending, TorrentBytes bytes) {
    if (pending.add.offer && !windowless) {
        // An asker's .torrent file the window asks about: a stopped row
        // keeps it until the window closes over it, and the asker hears
        // "asked" once that row is on the disk. One listed or unreadable
        // has none: the window says why.
        ChangeMark mark = mark_change(ipc::IpcRequest{});
        std::optional<std::uint64_t> held;
        if (bytes) {
            TorrentAdd kept = pending.add;
            kept.source = std::move(*bytes);
            kept.is_bytes = true;
            kept.held = true;
            const std::uint64_t first = next_id;
            (void)add_torrent_bytes(std::move(kept));
            if (next_id != first) held = items.back().id;
        }
        open_add_torrent(*this, std::move(pending.add.source), std::move(pending.add.request), held);
        if (!pending.reply) return;
        close_change(mark);
        answer_once_saved(std::move(*pending.reply), std::string(ipc::answer_asked), std::move(mark));
        return;
    }
    if (pending.row) {
        model::Item* row = find_item(*pending.row);
        // Removed meanwhile, or started by hand as the file it is.
        if (!row || row->torrent || !row->torrent_fetch || is_running(row->id)) return;
        // The window asked about it: the torrent's row stays stopped.
        pending.add.held = row->torrent_fetch->held;
        row->torrent_fetch.reset();
        if (!bytes) return fail_start(*row, std::move(bytes.error()));
        auto info = torrent::read_torrent_info(*bytes);
        if (!info) return fail_start(*row, errors::torrent_error_text(info.error()));
        if (const model::Item* listed = torrent_row_of(items, info->info_hash)) {
            return fail_start(*row, listed_reason(*listed));
        }
        if (auto unkept = no_torrent_store()) return fail_start(*row, std::move(*unkept));
        keep_torrent_file(row->id, *info);
        row->log_line(i18n::tr("Fetched the .torrent file"));
        become_torrent_row(*row, pending.add, std::move(*info));
        place_intake_row(*pending.row, pending.add);
        return;
    }
    ChangeMark mark = mark_change(ipc::IpcRequest{});
    std::string answer;
    if (bytes) {
        pending.add.source = std::move(*bytes);
        pending.add.is_bytes = true;
        answer = add_torrent_bytes(std::move(pending.add));
    } else {
        answer = add_error(bytes.error(), ipc::answer_code::refused_torrent);
    }
    const auto refusal = ipc::read_error_answer(answer);
    if (!pending.reply) {
        if (refusal) push_notice(i18n::tr("Add torrent"), refusal->error);
        return;
    }
    if (refusal) {
        (void)pending.reply->send(std::move(answer));  // false: the asker stopped waiting, which is no fault
        return;
    }
    close_change(mark);
    answer_once_saved(std::move(*pending.reply), pending.reply_with_id ? answer : std::string(ipc::answer_ok),
                      std::move(mark));
}

std::optional<std::uint64_t> App::keep_asked_magnet(const TorrentAdd& add, std::string link) {
    TorrentAdd held = add;
    held.held = true;
    const std::uint64_t first = next_id;
    (void)add_magnet_row(std::move(held), std::move(link));
    if (next_id == first) return std::nullopt;
    return items.back().id;
}

std::optional<std::uint64_t> App::keep_asked_address(const TorrentAdd& add) {
    auto address = engine::Url::parse(add.source);
    if (!address) return std::nullopt;
    // Asked again while its row holds it: that row is its one.
    if (std::ranges::any_of(items, [&](const model::Item& row) { return row.torrent_fetch && row.url == *address; })) {
        return std::nullopt;
    }
    const model::Category category = add.category.value_or(model::Category{model::CategoryKind::Torrents});
    const std::filesystem::path folder = intake_folder(add, downloads_folder, settings.category_dirs);
    const std::string name = engine::sanitize_file_name(engine::choose_file_name_for_url(address->text(), {}));
    const std::uint64_t id = add_item(std::move(*address), folder / name, category, {}, std::nullopt, std::nullopt,
                                      add.request.value_or(ipc::IpcRequest{}), "from a torrent file");
    items.back().status = model::Status::Stopped;
    items.back().torrent_fetch = model::TorrentFetch{.held = true};
    list_changed = true;
    return id;
}

void App::drop_asked_row(std::optional<std::uint64_t> id, bool keeps_file) {
    const model::Item* row = id ? find_item(*id) : nullptr;
    // Never started, so nothing of it is in the session: a magnet row has
    // no size before its start, a .torrent's row is at its first start
    // and an address's is still one.
    if (!row || row->job || row->status != model::Status::Stopped || is_running(*id)) return;
    const bool address = !row->torrent && row->torrent_fetch;
    const bool kept = row->torrent && row->torrent->first_start;
    if (!address && !kept && !(row->torrent && !row->size)) return;
    if (kept && !keeps_file) kept_writes_->drop(row->torrent->hash);
    if (kept && !keeps_file && torrents_folder_) {
        // Once the list without it is on the disk.
        after_list_saved({[file = kept_torrent_path(*torrents_folder_, row->torrent->hash)] {
                             std::error_code ignored;  // one that stays harms nothing
                             std::filesystem::remove(file, ignored);
                         }},
                         ChangeMark{});
    }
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
        row.torrent->file_count = torrent::real_file_count(*listing);
        if (auto address = engine::Url::parse(torrent::with_magnet_peers(row.url.text(), row_peers(listing->peers)))) {
            row.url = std::move(*address);
        }
        list_changed = true;
    });
}

}  // namespace harvel::app
