#pragma once
// What a torrent's pages say, from its view: the Files rows (path, size,
// done or "Skipped") and the selection a click on one asks for, the
// Peers and Trackers rows, the pieces' summary and the General facts.
// Pure, tested without a display; the texts are in the interface language,
// addresses, the info hash and the folder each one left-to-right run.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/progress/progress_window.h"
#include "model/records/row_parts.h"
#include "torrent/view/torrent_view.h"
#include "ui/progress/torrent_table/torrent_table.h"

namespace harvel::ui::progress {

std::vector<TableRow> file_rows(const torrent::TorrentView& view);
std::vector<bool> file_checks(const torrent::TorrentView& view);

// A click on file `index` toggles it in a copy of the view's selection;
// none when that would leave nothing selected (or there is no such file).
std::optional<app::progress::SelectFiles> toggled_files(const torrent::TorrentView& view, std::size_t index);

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
