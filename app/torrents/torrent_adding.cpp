// Torrents becoming rows: every source (a paired device, the browser, the
// command line, a hand-over, the channel, the link grabber) goes through
// the one intake of torrent_intake.cpp, or the window's "Add torrent"; a
// .torrent read or fetched off the window thread is taken by the frame
// that finds it.

#include <algorithm>

#include "app/core/app.h"
#include "app/dialogs/add_torrent_outcomes.h"
#include "app/dialogs/add_url_outcomes.h"
#include "app/moves/folder_rules.h"
#include "app/tasks/capped_fetch.h"
#include "app/torrents/kept_torrents.h"
#include "app/torrents/torrent_control.h"
#include "app/torrents/torrent_lookup.h"
#include "app/helpers/torrent_rows.h"
#include "app/adds/add_answer.h"
#include "app/errors/error_sentences.h"
#include "ipc/answers/answers.h"
#include "torrent/intake/magnet_text.h"
#include "torrent/metainfo/metainfo.h"
#include "engine/url.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/data_dir.h"
#include "logging/logger.h"
#include "model/categories/category_folders.h"
#include "torrent/intake/torrent_targets.h"
#include "torrent/renames/rename_glue.h"

namespace harvel::app {
namespace {

namespace fs = std::filesystem;

// No list at all means that every file is chosen; an empty list means that none is.
bool is_chosen(const std::optional<std::vector<std::uint64_t>>& files, std::uint64_t index) {
    return !files || std::ranges::find(*files, index) != files->end();
}

// A torrent of one real file, that file chosen: it lands on the file, and
// nothing else in the folder is its own.
bool lands_on_its_file(const AddTorrentOutcome& outcome) {
    const auto& files = outcome.torrent.files;
    // This check also guards the search below, which needs a real file to find.
    if (torrent::real_file_count(outcome.torrent) != 1) return false;
    const auto real = std::ranges::find(files, false, &torrent::TorrentFile::padding);
    // The index counts padding files too, as the chosen indices refer to the full list. With a
    // padding file at 0 and the real one at 1, a choice of {1} lands on the file and {0} does not.
    return is_chosen(outcome.files, static_cast<std::uint64_t>(real - files.begin()));
}

bool folder_holds_others(const AddTorrentOutcome& outcome, const fs::path& target) {
    // The cheap questions come first: the torrent's own paths are only built for a folder that has
    // something in it.
    if (lands_on_its_file(outcome) || !folder_has_entries(target)) return false;
    return folder_has_other_entries(target, torrent_file_paths(target, outcome.torrent.files, outcome.files));
}

std::uint64_t chosen_size(const AddTorrentOutcome& outcome) {
    return torrent_wanted_size(outcome.torrent.files, outcome.files, 0);
}

// The one file's name as the user left it: a rename made before is undone
// when the name is the torrent's own again.
void record_rename(const AddTorrentOutcome& outcome) {
    if (torrent::real_file_count(outcome.torrent) != 1) return;
    const auto session_folder = torrent::torrent_session_folder(ipc::data_dir());
    if (!session_folder) return;
    const auto real = std::ranges::find(outcome.torrent.files, false, &torrent::TorrentFile::padding);
    // With no new name the torrent's own path is passed, which is how an earlier rename gets
    // undone. This runs for each one-file torrent, not just for renamed ones.
    torrent::record_single_file_rename(*session_folder, outcome.torrent.info_hash, outcome.torrent.metainfo,
                                       outcome.new_name.value_or(real->path.string()));
}

}  // namespace

// Turns the user's answers into a row and returns its id, or nothing when the service took the
// torrent, there is no store for it or no link could be made. The rename is recorded first, so it
// is also in place when the service takes over.
TorrentAdded App::add_torrent_download(AddTorrentOutcome outcome) {
    record_rename(outcome);
    if (send_torrent_to_service(outcome)) return std::nullopt;
    // A reference into the outcome: outcome.torrent must not be moved from while the key is still
    // in use below.
    const std::string& key = outcome.torrent.info_hash;
    if (auto unkept = no_torrent_store()) {
        push_notice(i18n::tr("Add torrent"), std::move(*unkept));
        return std::nullopt;
    }
    const fs::path target = torrent::torrent_target_folder(outcome.torrent, outcome.folder);
    // Asked before the row exists and before outcome.files is moved into it, since the answer
    // depends on which files were chosen.
    const bool preexisting = folder_holds_others(outcome, target);
    auto address = engine::Url::parse(row_magnet(outcome.torrent));
    // The fallback link is built from the key and the name alone, for when the row's fuller magnet
    // does not parse.
    if (!address) address = engine::Url::parse(magnet_link_for(key, outcome.torrent.name));
    if (!address) return std::nullopt;  // a key and a name always make a link
    const std::uint64_t id =
        add_item(std::move(*address), torrent_destination(outcome.torrent, outcome.folder, outcome.files),
                 outcome.category, {}, chosen_size(outcome), std::nullopt, {},
                 outcome.from_magnet ? "from a magnet link" : "from a torrent file");
    keep_torrent_file(id, outcome.torrent);
    // Relies on the row just added still being the last one; anything that appends or reorders
    // items must not come between.
    model::Item& row = items.back();
    row.preexisting_folder = preexisting;
    row.torrent = model::TorrentSpec{.hash = key,
                                     .files = std::move(outcome.files),
                                     .folder = outcome.folder,
                                     .uploaded = 0,
                                     .seeded_secs = 0,
                                     .upload_limit = std::nullopt,
                                     .in_order = outcome.in_order,
                                     .ends_first = true,
                                     .file_count = torrent::real_file_count(outcome.torrent)};
    app::selection::select_only(selection, id);
    if (outcome.start) {
        // Starting wins over a queue. A queue index that no longer exists, such as 2 with two
        // queues, falls through to the queue picker instead of indexing past the end.
        start_download(id, !outcome.quiet);
    } else if (outcome.queue && *outcome.queue < queues.size()) {
        queues[*outcome.queue].items.push_back(id);
    } else {
        open_queue_pick(*this, {id}, settings.queue_panel_later);
    }
    list_changed = true;
    return id;
}

// Always returns a slot: without a session control it is already filled with the error, so the
// caller polls for success and failure in the same way.
std::shared_ptr<TorrentLookupSlot> App::spawn_torrent_add(LookupSource source) {
    auto slot = TorrentLookupSlot::make_empty();
    TorrentControl* control = torrent_control();
    if (!control) {
        slot->fill(std::unexpected(i18n::tr("the torrent session could not start")));
        return slot;
    }
    start_torrent_lookup(control->handles(), listed_keys(), std::move(source), slot, window_wake());
    return slot;
}

std::string App::add_torrent(TorrentAdd add) {
    // The service is tried before anything else, so what it accepts neither opens a window nor
    // makes a row through the paths below.
    if (const TorrentAdded added = send_magnet_to_service(add)) return add_answer(added);
    // Raw bytes and windowless runs skip the window and are added directly, even when the add was
    // marked as an offer.
    if (add.offer && !windowless && !add.is_bytes) {
        // An asker's magnet link or .torrent address is kept by a row while
        // the window asks.
        std::optional<std::uint64_t> asked;
        // The asker matters here: without a request none of these branches applies, and the window
        // opens with no row behind it.
        if (auto link = torrent::magnet_from_text(add.source); link && add.request) {
            asked = keep_asked_magnet(add, std::move(*link));
        } else if (add.request && is_fetched_address(add.source)) {
            asked = keep_asked_address(add);
        } else if (add.request) {
            // An asker's .torrent file is read first, for the row that keeps it.
            return read_torrent_source(std::move(add));
        }
        add_asked_ = true;
        open_add_torrent(*this, std::move(add.source), std::move(add.request), asked);
        // Answers with the id of the row that keeps the asked link, or with none when no row was
        // made.
        return add_answer(asked);
    }
    // Bytes are dealt with before the source is looked at as text, so a .torrent's content is
    // never searched for a magnet link.
    if (add.is_bytes) return add_torrent_bytes(std::move(add));
    if (auto link = torrent::magnet_from_text(add.source)) return add_magnet_row(std::move(add), std::move(*link));
    return read_torrent_source(std::move(add));
}

void App::offer_torrent(std::string source, std::optional<ipc::IpcRequest> request) {
    // An empty source asks for a blank window, which a windowless run cannot show, so there it
    // does nothing.
    if (source.empty()) {
        if (!windowless) open_add_torrent(*this, std::nullopt, std::nullopt);
        return;
    }
    add_torrent({.source = std::move(source),
                 .is_bytes = false,
                 .offer = true,
                 .later = false,
                 .queue = 0,
                 .category = std::nullopt,
                 .folder = std::nullopt,
                 .from_grabber = false,
                 .package = std::nullopt,
                 .group = std::nullopt,
                 .request = std::move(request)});
}

App::TorrentFit App::torrent_fit(const torrent::TorrentInfo& info, const fs::path& folder) const {
    // Being in the list is checked first: a torrent that is listed and also has its files in the
    // folder reports InList.
    if (torrent_hashes(items).contains(info.info_hash)) return TorrentFit::InList;
    if (!torrent::torrent_file_targets(info, folder).empty()) return TorrentFit::FilesThere;
    return TorrentFit::Fits;
}

LookupSource App::lookup_source(std::string text, bool is_bytes, const std::optional<ipc::IpcRequest>& request) const {
    LookupSource source{std::move(text), is_bytes, {}};
    if (is_bytes) return source;
    // Fetch options are only set for an address to download. A magnet link, or text that does not
    // parse as a URL such as a plain path, leaves them empty.
    if (auto address = engine::Url::parse(source.text); address && address->scheme() != "magnet") {
        source.fetch = download_options(*address, std::nullopt, request.value_or(ipc::IpcRequest{}), true);
    }
    return source;
}

// Run repeatedly to collect lookups that have ended. It never waits: a slot without an answer
// stays pending for a later call.
void App::finish_torrent_adds() {
    finish_feed_torrents();
    fill_looked_up_rows();
    std::vector<std::pair<PendingTorrentAdd, TorrentBytes>> answered;
    // Answers are moved out first and acted on after the walk, so take_read_torrent may change
    // pending_torrent_adds without upsetting the erase. They are handled in the order in which
    // they were pending.
    std::erase_if(pending_torrent_adds, [&](PendingTorrentAdd& pending) {
        auto answer = pending.slot->take();
        if (!answer) return false;
        answered.emplace_back(std::move(pending), std::move(*answer));
        return true;
    });
    for (auto& [pending, answer] : answered) take_read_torrent(std::move(pending), std::move(answer));
}

}  // namespace harvel::app
