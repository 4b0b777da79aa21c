/*
 * Keeps at most one look-up alive for the window's entry and turns its answer into a torrent whose
 * files can be picked. start_lookup puts a fresh answer slot, progress and stop object in the
 * dialog and shares the same pointers with the spawned work. take_lookup_answer polls that slot
 * and moves the torrent into `info`, on which the counts, the selection and the final choice work
 * by file index, with `selected` running parallel to `info->files`. Whatever ends a look-up must
 * reset `answer`, since that pointer is the sign that one runs. The closing functions turn
 * progress counters and the start time into text or seconds and change nothing in the dialog.
 */
#include "app/dialogs/add_torrent_state.h"

#include <algorithm>

#include "engine/naming/unicode_text.h"
#include "engine/url.h"
#include "i18n/tr.h"
#include "model/categories/absolute_folder.h"
#include "torrent/intake/magnet_text.h"

namespace harvel::app {
namespace {

std::string entry_trimmed(std::string_view text) { return std::string(engine::trim_white_space(text)); }

// Takes off one pair of quotes, as around a pasted path. The length test comes first because
// front() needs a character, and because a lone quote would otherwise count as both ends. The
// result is a view into the caller's text.
std::string_view entry_unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The request's own address keeps what came with it; any other web
// address is fetched with the current settings (the App fills them).
AddTorrentSource entry_source(const AddTorrentDialog& dialog, const std::string& text) {
    // The torrent engine reads the scheme in lower case only.
    if (torrent::magnet_from_text(text)) return MagnetSource{"magnet:" + text.substr(std::string_view("magnet:").size())};
    // The unquoted view serves only the web address test; the last return passes the text on with
    // its quotes.
    const std::string_view path = entry_unquoted(text);
    // Parsing alone does not settle it: text that parses with another scheme must still fall
    // through to the file source.
    if (auto address = engine::Url::parse(path); address && (address->scheme() == "http" || address->scheme() == "https")) {
        // Both sides are compared in their parsed form, so quotes around the entry do not hide a
        // match.
        if (dialog.request && dialog.request->address.text() == address->text()) return *dialog.request;
        return TorrentAddressSource{{}, {}, std::move(*address)};
    }
    return torrent_file_source(text);
}

}  // namespace

bool looking_up(const AddTorrentDialog& dialog) { return dialog.answer != nullptr; }

// An entry of white space alone counts as empty. start_lookup does not repeat this test, so it has
// to be asked before a look-up is started from the window.
bool can_look_up(const AddTorrentDialog& dialog) {
    return !looking_up(dialog) && !engine::trim_white_space(dialog.entry).empty();
}

// The slot is new for each look-up, and the earlier work holds only the old one. An answer that
// arrives late therefore lands where the dialog no longer reads and cannot pass for the new one.
void start_lookup(AddTorrentDialog& dialog, AddTorrentDialog::Instant now, const LookupSpawn& spawn) {
    // Has to come before the pointers are replaced below: it signals through the old stop object,
    // which would otherwise be lost with the earlier work still running.
    stop_lookup(dialog);
    const std::string text = entry_trimmed(dialog.entry);
    dialog.is_magnet = torrent::magnet_from_text(text).has_value();
    dialog.answer = AddTorrentSlot::make_empty();
    dialog.progress = std::make_shared<torrent::MagnetLookup>();
    dialog.stop = std::make_shared<torrent::LookupStop>();
    dialog.lookup_started = now;
    dialog.info.reset();
    dialog.error.reset();
    dialog.selected.clear();
    dialog.nodes.clear();
    dialog.tree_due = false;
    // Both checks were about the previous torrent; clearing them also drops a confirmation that
    // was still pending.
    dialog.folder_check.clear();
    dialog.files_check.clear();
    ++dialog.lookups;
    AddTorrentSource source = entry_source(dialog, text);
    const auto* address = std::get_if<TorrentAddressSource>(&source);
    // Worked out before `source` is moved from, as `address` points into it. It is true only for a
    // web address that is not the request's: a magnet link, a file path and the request's own
    // address all give false.
    const bool current = address && !(dialog.request && dialog.request->address.text() == address->address.text());
    spawn({std::move(source), dialog.answer, dialog.progress, dialog.stop, current});
}

// With nothing running this changes nothing, so callers need not ask first. `progress` stays as it
// was until the next start replaces it.
void stop_lookup(AddTorrentDialog& dialog) {
    if (dialog.stop) dialog.stop->stop();
    dialog.stop.reset();
    dialog.answer.reset();
    dialog.lookup_started.reset();
}

// Meant to be called again and again: while the slot is still empty it returns with the look-up
// untouched, and after an answer the null `answer` makes further calls do nothing.
void take_lookup_answer(AddTorrentDialog& dialog) {
    if (!dialog.answer) return;
    auto answer = dialog.answer->take();
    if (!answer) return;
    // The value is already held in the local `answer`, so the slot can go. This happens before the
    // kinds of answer are told apart, so that an error ends the look-up just as a torrent does.
    dialog.answer.reset();
    dialog.stop.reset();
    dialog.lookup_started.reset();
    if (auto* sentence = std::get_if<std::string>(&*answer)) {
        dialog.error = std::move(*sentence);
        return;
    }
    auto& info = std::get<torrent::TorrentInfo>(*answer);
    // The hash is known only now that the torrent's info is here. On a refusal `info` stays empty,
    // as start_lookup left it, so can_download keeps saying no.
    if (dialog.listed.contains(info.info_hash)) {
        dialog.error = i18n::tr("This torrent is already in the download list");
        return;
    }
    dialog.selected.assign(info.files.size(), false);
    // Padding entries keep their place but start unchosen: a real file, a padding file and a real
    // file give true, false, true. This must run before `info` is moved into the dialog below.
    for (std::size_t i = 0; i < info.files.size(); ++i) dialog.selected[i] = !info.files[i].padding;
    if (!dialog.folder_chosen) dialog.folder = dialog.torrents_folder;
    dialog.info = std::move(info);
    dialog.tree_due = true;
}

void take_clipboard_text(AddTorrentDialog& dialog, const std::optional<std::string>& text,
                         AddTorrentDialog::Instant now, const LookupSpawn& spawn) {
    // Dropped before any test, so that the request is finished even when its text is of no use.
    dialog.clipboard_request.reset();
    // What was typed while the clipboard was being read wins; even a single space counts, since
    // the entry is not trimmed here.
    if (!text || !dialog.entry.empty()) return;
    auto magnet = torrent::magnet_from_text(*text);
    if (!magnet) return;
    dialog.entry = std::move(*magnet);
    dialog.entry_pasted = true;
    start_lookup(dialog, now, spawn);
}

// The loop stops at the shorter of the two lists, so a file without a flag counts as unchosen.
// Padding is tested again here, and a flag set on it changes nothing.
std::size_t chosen_files(const AddTorrentDialog& dialog) {
    if (!dialog.info) return 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < dialog.info->files.size() && i < dialog.selected.size(); ++i) {
        if (dialog.selected[i] && !dialog.info->files[i].padding) ++count;
    }
    return count;
}

// Uses the same test as chosen_files. With a chosen file of 700 bytes, padding of 324 and an
// unchosen file of 1000, the result is 700.
std::uint64_t chosen_size(const AddTorrentDialog& dialog) {
    if (!dialog.info) return 0;
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < dialog.info->files.size() && i < dialog.selected.size(); ++i) {
        if (dialog.selected[i] && !dialog.info->files[i].padding) size += dialog.info->files[i].size;
    }
    return size;
}

void select_all(AddTorrentDialog& dialog) {
    if (!dialog.info) return;
    for (std::size_t i = 0; i < dialog.info->files.size() && i < dialog.selected.size(); ++i) {
        dialog.selected[i] = !dialog.info->files[i].padding;
    }
    dialog.tree_due = true;
}

// The list keeps its length, so that its indexes still match those of the torrent's files.
void select_none(AddTorrentDialog& dialog) {
    dialog.selected.assign(dialog.selected.size(), false);
    dialog.tree_due = true;
}

// The flag is what keeps take_lookup_answer from putting the Torrents folder back when the next
// answer arrives.
void choose_folder(AddTorrentDialog& dialog, std::string folder) {
    dialog.folder = std::move(folder);
    dialog.folder_chosen = true;
}

// This is also the gate for add_torrent_choice_of, which reads `info` without testing it.
bool can_download(const AddTorrentDialog& dialog, bool rename_refused) {
    return dialog.info && chosen_files(dialog) > 0 && !engine::trim_white_space(dialog.folder).empty() &&
           !looking_up(dialog) && !rename_refused;
}

// `info` must be present. It is moved out and then reset, because a moved-from optional still
// counts as filled; afterwards can_download is false and a second call would have nothing to read.
AddTorrentOutcome add_torrent_choice_of(AddTorrentDialog& dialog, std::optional<std::string> new_name) {
    torrent::TorrentInfo info = std::move(*dialog.info);
    dialog.info.reset();
    std::optional<std::vector<std::uint64_t>> files;
    std::vector<std::uint64_t> chosen;
    // Cleared by the first real file left out. The indexes count padding too: for real, padding,
    // real with both real files chosen, `files` stays empty, meaning all of them; with only the
    // last one chosen it is {2}.
    bool all = true;
    for (std::size_t i = 0; i < info.files.size(); ++i) {
        if (info.files[i].padding) continue;
        if (i < dialog.selected.size() && dialog.selected[i]) {
            chosen.push_back(i);
        } else {
            all = false;
        }
    }
    if (!all) files = std::move(chosen);
    // Designated initializers must follow the declaration order of AddTorrentOutcome, so a field
    // added there goes in at the same place here.
    return {.queue = std::nullopt,
            .torrent = std::move(info),
            .new_name = std::move(new_name),
            .folder = model::absolute_folder(entry_trimmed(dialog.folder)),
            .files = std::move(files),
            .category = model::Category{model::CategoryKind::Torrents},
            .start = dialog.start_now,
            .from_magnet = dialog.is_magnet,
            .in_order = dialog.in_order,
            .quiet = false};
}

// The furthest stage reached wins: with 10 peers found and 2 connected, the line speaks of the 2.
std::string lookup_stage(const torrent::MetadataLookupProgress& progress) {
    if (progress.connected_peers > 0) {
        return i18n::tr_n(progress.connected_peers, "Connected to {n} peer, getting the file list...",
                          "Connected to {n} peers, getting the file list...");
    }
    if (progress.found_peers > 0) {
        return i18n::tr_n(progress.found_peers, "Found {n} peer, connecting...", "Found {n} peers, connecting...");
    }
    return i18n::tr("Looking for peers...");
}

std::string lookup_sources(const torrent::MetadataLookupProgress& progress) {
    const auto peers = [](std::uint64_t n) { return i18n::tr_n(n, "{n} peer", "{n} peers"); };
    // One line holds two numbers with a plural each. The outer pattern is chosen by the trackers
    // or nodes, and {peers} is then replaced by a phrase chosen by the peers, so 1 tracker with 5
    // peers mixes singular and plural correctly.
    const auto with_peers = [](std::string text, const std::string& counted) {
        const auto at = text.find("{peers}");
        // 7 is the length of "{peers}". A translation without that mark is left as it is.
        if (at != std::string::npos) text.replace(at, 7, counted);
        return text;
    };
    std::vector<std::string> parts;
    if (progress.trackers == 0) {
        parts.push_back(i18n::tr("No trackers"));
    } else {
        parts.push_back(with_peers(i18n::tr_n(progress.trackers, "{n} tracker: {peers}", "{n} trackers: {peers}"),
                                   peers(progress.tracker_peers)));
    }
    if (!progress.dht_on) {
        parts.push_back(i18n::tr("DHT off"));
    } else {
        parts.push_back(with_peers(i18n::tr_n(progress.dht_nodes, "DHT, {n} node: {peers}", "DHT, {n} nodes: {peers}"),
                                   peers(progress.dht_peers)));
    }
    if (progress.local_peers > 0) {
        parts.push_back(with_peers(i18n::tr("Local network: {peers}"), peers(progress.local_peers)));
    }
    std::string line;
    for (const std::string& part : parts) {
        if (!line.empty()) line += "   ·   ";
        line += part;
    }
    return line;
}

// The tests run from the most to the least progress. At 29 seconds the result is empty; at 45
// seconds with 4 peers found and none connected it is the sentence about blocked connections.
std::string lookup_advice(const torrent::MetadataLookupProgress& progress, std::optional<std::uint64_t> seconds) {
    if (progress.connected_peers > 0 || !seconds || *seconds < 30) return {};
    const auto few = [] {
        return i18n::tr("No peers yet. Few people may share this torrent, or a firewall, a VPN or the network may be "
                        "blocking BitTorrent.");
    };
    if (progress.found_peers > 0) {
        return i18n::tr("Peers were found, but none answered yet. A firewall or a VPN may be blocking the connections.");
    }
    // This branch returns either way, so the trackers decide only when the DHT is off. With the
    // DHT on but at 0 nodes, the UDP advice is given even if trackers are named.
    if (progress.dht_on) {
        if (progress.dht_nodes > 0) return few();
        return i18n::tr("The DHT reached no one. A firewall, a VPN or the network may be blocking UDP, which the DHT "
                        "and most trackers use.");
    }
    if (progress.trackers > 0) return few();
    return i18n::tr("This magnet link names no trackers and the DHT is off, so no peer can be found.");
}

std::optional<std::uint64_t> lookup_seconds(const AddTorrentDialog& dialog, AddTorrentDialog::Instant now) {
    // A `now` earlier than the start would give a negative count, which as an unsigned number is
    // huge and would bring up the advice at once.
    if (!dialog.lookup_started || now < *dialog.lookup_started) return std::nullopt;
    // The cast cuts off fractions: 29.9 seconds give 29, still below the limit in lookup_advice.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now - *dialog.lookup_started).count());
}

}  // namespace harvel::app
