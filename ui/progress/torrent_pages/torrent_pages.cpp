/*
 * Paints a torrent's pieces bar and, below it, one page of details. torrent_page is the way in: it
 * draws the bar first, falls back to no_view when there is nothing to show, and otherwise picks
 * the page by its enum value. Pages made of rows go through the table helper into torrent_table,
 * while the files page puts a tree in the same frame and the pieces page paints its grid over an
 * empty table. A changed file choice is left in the window for others to pick up.
 */
#include "ui/progress/torrent_pages/torrent_pages.h"

#include <array>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "ui/dialogs/helpers/design_rect.h"
#include "ui/memory/labels/label.h"
#include "ui/memory/widget_ui.h"
#include "ui/progress/details/map_paint.h"
#include "ui/progress/torrent_files/files_tree.h"
#include "ui/progress/torrent_pages/page_rows.h"
#include "ui/progress/torrent_pages/piece_ranges.h"
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/theme/dark_mode.h"
#include "ui/widgets/paint/painter.h"

namespace harvel::ui::progress {
namespace {

// Shared by the tables and the files tree, so both end at the same height: 307 + 26 for the header
// + 6 · 17 = 435.
constexpr std::size_t visible_rows = 6;
constexpr float bar_top = 283;
constexpr float table_y = 34;  // the table's frame at (17, 307)

void table(memory::WidgetUi& ui, memory::Point origin, std::string_view id, std::span<const TableColumn> columns,
           std::span<const float> lines, std::span<const TableRow> rows) {
    torrent_table(ui, origin.x, origin.y + table_y,
                  {.id = id, .columns = columns, .lines = lines, .rows = rows, .visible = visible_rows});
}

// Without a view the empty box is still drawn. Only had runs are painted, as the box is already
// the ground for the rest, so a torrent with no pieces adds nothing to it.
void pieces_bar(memory::WidgetUi& ui, const torrent::TorrentView* view, memory::Point origin) {
    map_box(ui, origin, bar_top);
    if (!view) return;
    for (const PieceRun& run : piece_bar_runs(view->pieces)) {
        if (run.have) paint_columns(ui, origin, bar_top, run.from, run.to, theme::active_palette().segments_done);
    }
}

theme::Colour piece_colour(PieceState state) {
    const auto& palette = theme::active_palette();
    switch (state) {
        case PieceState::have:
            return palette.pieces_have;
        case PieceState::partial:
            return palette.pieces_partial;
        case PieceState::missing:
            break;
    }
    return palette.pieces_missing;
}

// From x 505 leftwards: each entry's text, its square 10 points before
// it, 14 points on to the next entry's text.
void pieces_legend(memory::WidgetUi& ui, memory::Point origin) {
    struct Entry {
        std::string_view english;
        PieceState state;
    };
    static constexpr std::array<Entry, 3> entries{
        {{"Missing", PieceState::missing}, {"Some", PieceState::partial}, {"Have", PieceState::have}}};
    float right = 505;
    // Laid out from the right because text widths change with the language. With a first text 40
    // points wide, start is 505 - 40 = 465, the square covers 455 to 462, and the next text ends
    // at 441.
    for (const Entry& entry : entries) {
        const std::string text = i18n::tr(entry.english);
        const float start = right - memory::winui::body_text_width(ui, text);
        memory::winui::label(ui, origin.x + start, origin.y + 324, text, theme::active_palette().text);
        const float square = start - 10;
        widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, square, 316, square + 7, 323),
                           piece_colour(entry.state), 0);
        right = square - 14;
    }
}

void pieces_page(memory::WidgetUi& ui, const torrent::TorrentView& view, memory::Point origin) {
    // Built on each call, unlike the static columns in torrent_page, because the title depends on
    // the view.
    const std::array<TableColumn, 1> columns{{{.x = 25, .title = pieces_title(view)}}};
    // The table gives only the frame and header here and must come first, as it fills the ground
    // that the legend and grid are painted on.
    table(ui, origin, "t-pieces", columns, {}, {});
    pieces_legend(ui, origin);
    const std::vector<PieceState> grid = piece_grid(view.pieces);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // Squares of 6 on a pitch of 7 leave a gap of 1. Index 72 is column 1 of row 1, at (29,
        // 343); the last possible index, 922, is column 70 of row 12 and ends at (518, 426),
        // inside the frame.
        const float x = 22 + 7 * static_cast<float>(i % grid_columns);
        const float y = 336 + 7 * static_cast<float>(i / grid_columns);
        widgets::fill_rect(ui.painter(), dialogs::design_rect(origin, x, y, x + 6, y + 6), piece_colour(grid[i]), 0);
    }
}

// The "Torrent files" window's tree in the table's place: the frame from
// (17, 307) to (530, 435).
void files_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                const torrent::TorrentView& view, memory::Point origin) {
    app::TorrentFilesView files = files_page_view(row, view);
    // Copied first because the tree box works on the files view itself; comparing afterwards is
    // how a tick is noticed.
    const std::vector<app::TorrentFilesEntry> before = files.files;
    const float top = table_y + 273;
    files_tree_box(ui, files,
                   {.origin = origin,
                    .left = 17,
                    .top = top,
                    .right = 530,
                    .bottom = top + 26 + table_row_height * static_cast<float>(visible_rows),
                    .key = "t-files-tree"});
    // Written only on a change, so a frame without a tick leaves an earlier pending choice alone.
    if (files.files != before) window.pending_files = files_choice(files);
}

void no_view(memory::WidgetUi& ui, memory::Point origin) {
    const std::array<TableColumn, 1> columns{{{.x = 25, .title = ""}}};
    table(ui, origin, "t-none", columns, {}, {});
    memory::winui::label(ui, origin.x + 25, origin.y + 346, i18n::tr("Shown while the torrent is downloading."),
                         theme::active_palette().text);
}

}  // namespace

void torrent_page(memory::WidgetUi& ui, app::progress::ProgressWindow& window, const model::Item& row,
                  const torrent::TorrentView* view, TorrentPage page, memory::Point origin) {
    pieces_bar(ui, view, origin);
    // The row's torrent is tested along with the view because the general page dereferences both.
    if (!view || !row.torrent) {
        no_view(ui, origin);
        return;
    }
    switch (page) {
        case TorrentPage::files:
            files_page(ui, window, row, *view, origin);
            return;
        case TorrentPage::peers: {
            static const std::array<TableColumn, 4> columns{
                {{25, "Address"}, {190, "Client"}, {340, "Received"}, {425, "Sent"}}};
            // Each line stands 5 points before the next column's text. With the 4 points
            // torrent_table keeps clear, an address starting at 25 is cut at 181 and a client at
            // 331.
            static constexpr std::array<float, 3> lines{185, 335, 420};
            table(ui, origin, "t-peers", columns, lines, peer_rows(*view));
            return;
        }
        case TorrentPage::trackers: {
            static const std::array<TableColumn, 1> columns{{{25, "Tracker"}}};
            table(ui, origin, "t-trackers", columns, {}, tracker_rows(*view));
            return;
        }
        case TorrentPage::pieces:
            pieces_page(ui, *view, origin);
            return;
        case TorrentPage::general: {
            static const std::array<TableColumn, 2> columns{{{25, "Property"}, {130, "Value"}}};
            static constexpr std::array<float, 1> lines{125};
            table(ui, origin, "t-general", columns, lines,
                  general_rows({.view = *view, .torrent = *row.torrent, .row_downloaded = row.downloaded,
                                .keep_sharing = window.keep_sharing}));
            return;
        }
    }
}

}  // namespace harvel::ui::progress
