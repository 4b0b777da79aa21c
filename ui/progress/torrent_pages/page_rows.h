#pragma once
// What a torrent's pages say, from its view: the Files page's view for the
// files tree and the selection its ticks ask for, the Peers and Trackers
// rows, the pieces' summary and the General facts.
// Pure, tested without a display; the texts are in the interface language,
// addresses, the info hash and the folder each one left-to-right run.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/progress/progress_window.h"
#include "app/torrents/torrent_files_view.h"
#include "model/records/item.h"
#include "model/records/row_parts.h"
#include "torrent/view/torrent_view.h"
#include "ui/progress/torrent_table/torrent_table.h"

namespace harvel::ui::progress {

// The row's files as the "Torrent files" window's view, never finished:
// a double click on a file opens nothing.
app::TorrentFilesView files_page_view(const model::Item& row, const torrent::TorrentView& view);
// The view's choice as the window's action: a flag per listed file and
// the chosen files' total size.
app::progress::SelectFiles files_choice(const app::TorrentFilesView& view);

std::vector<TableRow> peer_rows(const torrent::TorrentView& view);

// A row per tracker; none: the one row saying where peers come from.
std::vector<TableRow> tracker_rows(const torrent::TorrentView& view);

// "{have} of {total} pieces ({size} each)", the Pieces page's title.
std::string pieces_title(const torrent::TorrentView& view);

// What the General page lists, given the row's torrent record, the row's
// own downloaded count and whether torrents go on sharing when done.
struct GeneralFacts {
    const torrent::TorrentView& view;
    const model::TorrentSpec& torrent;
    std::uint64_t row_downloaded = 0;
    bool keep_sharing = false;
};
std::vector<TableRow> general_rows(const GeneralFacts& facts);

}  // namespace harvel::ui::progress
