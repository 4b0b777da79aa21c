/*
 * Turns a torrent's view into the texts and rows that its pages show, without drawing.
 * files_page_view and files_choice are two ends of one path: the first makes the view whose ticks
 * the files tree edits, the second turns that edited view into an action. The other functions
 * build their strings afresh from their arguments and keep no state between calls.
 */
#include "ui/progress/torrent_pages/page_rows.h"

#include <algorithm>

#include "app/helpers/table_cells.h"
#include "i18n/bidi.h"
#include "i18n/tr.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "ui/progress/torrent_pages/piece_ranges.h"

namespace harvel::ui::progress {
namespace {

// "{have} of {total}" with the piece size, in the given template.
std::string pieces_text(const torrent::TorrentView& view, std::string_view english) {
    return i18n::format_named(i18n::tr(english), {{"have", i18n::format_integer(pieces_had(view.pieces))},
                                                   {"total", i18n::format_integer(view.pieces.size())},
                                                   {"size", model::size_text(view.piece_length)}});
}

}  // namespace

app::TorrentFilesView files_page_view(const model::Item& row, const torrent::TorrentView& view) {
    std::vector<app::TorrentFileRow> files;
    files.reserve(view.files.size());
    for (const torrent::TorrentFileView& file : view.files) {
        files.push_back({.index = file.index,
                         .entry = {.path = file.path, .size = file.size, .padding = false},
                         .selected = file.selected,
                         .done = file.done});
    }
    app::TorrentFilesView shown = app::torrent_files_view(row, files);
    // Overrides what the row gave: with finished false, files_tree_box leaves a double click on a
    // file to the tree's own handling.
    shown.finished = false;
    return shown;
}

app::progress::SelectFiles files_choice(const app::TorrentFilesView& view) {
    const app::TorrentFilesChange change = app::selection_of(view);
    app::progress::SelectFiles choice{.selected = {}, .total_bytes = change.size, .all = change.all};
    // One flag per file in list order, unchosen ones included: a choice of the first and third of
    // three files gives true, false, true.
    for (const app::TorrentFilesEntry& file : view.files) choice.selected.push_back(file.selected);
    return choice;
}

std::vector<TableRow> peer_rows(const torrent::TorrentView& view) {
    std::vector<TableRow> rows;
    rows.reserve(view.peers.size());
    for (const torrent::TorrentPeerView& peer : view.peers) {
        // The address is isolated so that its digits and dots keep their order in right-to-left
        // text.
        const auto cells = app::peer_cells(
            {.address = i18n::isolate_ltr(peer.address), .client = peer.client, .received = peer.received, .sent = peer.sent});
        rows.push_back({{cells.begin(), cells.end()}});
    }
    return rows;
}

std::vector<TableRow> tracker_rows(const torrent::TorrentView& view) {
    if (view.trackers.empty()) return {{{i18n::tr("None: peers come from the DHT and other peers")}}};
    std::vector<TableRow> rows;
    rows.reserve(view.trackers.size());
    for (const std::string& tracker : view.trackers) rows.push_back({{i18n::isolate_ltr(tracker)}});
    return rows;
}

std::string pieces_title(const torrent::TorrentView& view) {
    return pieces_text(view, "{have} of {total} pieces ({size} each)");
}

std::vector<TableRow> general_rows(const GeneralFacts& facts) {
    const torrent::TorrentView& view = facts.view;
    const model::TorrentSpec& torrent = facts.torrent;
    std::string peers;
    // Without counts the text stays empty, but the "Peers" row is still listed.
    if (view.peer_counts) {
        peers = i18n::format_named(i18n::tr("{live} connected, {known} known"),
                                   {{"live", i18n::format_integer(view.peer_counts->live)},
                                    {"known", i18n::format_integer(view.peer_counts->known)}});
    }
    // The view's count wins when it has one, even a 0; the row's count only fills in when it is
    // absent.
    const std::uint64_t downloaded = view.downloaded.value_or(facts.row_downloaded);
    // Nothing downloaded gives 0 and avoids a division by zero; 150 bytes sent against 100
    // downloaded gives 1.5.
    const double ratio =
        downloaded == 0 ? 0.0 : static_cast<double>(torrent.uploaded) / static_cast<double>(downloaded);
    const auto row = [](std::string_view property, std::string value) {
        // Only the property is translated here, so a value must come already translated or
        // formatted.
        return TableRow{{i18n::tr(property), std::move(value)}};
    };
    return {
        row("Info hash", i18n::isolate_ltr(torrent.hash)),
        row("Pieces", pieces_text(view, "{have} of {total} ({size} each)")),
        row("Peers", std::move(peers)),
        row("Sent", model::size_text(torrent.uploaded)),
        row("Share ratio", i18n::format_decimal(ratio, 2)),
        row("Shared for", model::duration_text(static_cast<double>(torrent.seeded_secs))),
        row("Saved in", i18n::isolate_ltr(torrent.folder.string())),
        row("Sharing", i18n::tr(facts.keep_sharing ? "Goes on after the download finishes"
                                                   : "Stops when the download finishes")),
    };
}

}  // namespace harvel::ui::progress
