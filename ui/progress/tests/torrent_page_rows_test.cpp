// What a torrent's pages are made of, without a display: the pieces bar's
// runs and the grid's cells for few, many and no pieces, the Files page's
// tree and the selection its ticks ask for (never an empty one), the trackers
// without any, and the General facts with the share ratio's fallbacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "i18n/bidi.h"
#include "i18n/ui_numbers.h"
#include "model/display_texts.h"
#include "torrent_fixture.h"
#include "ui/progress/torrent_files/files_tree.h"
#include "ui/progress/torrent_pages/page_rows.h"
#include "ui/progress/torrent_pages/piece_ranges.h"

namespace harvel::ui::progress {
namespace {

using testing::fixture_torrent;
using testing::fixture_view;

TEST(torrent_pieces, TheBarIsHadOnlyWhereEveryPieceOfAColumnIs) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pieces;
        std::vector<PieceRun> runs;
    };
    std::vector<std::uint8_t> many(1022, 1);
    many[1] = 0;  // column 0 covers pieces 0 and 1
    std::vector<std::uint8_t> one_short(5110, 1);
    one_short[5109] = 2;  // not a had piece either
    const Case cases[] = {
        {"three pieces spread over the columns", {1, 0, 1}, {{0, 170, true}, {171, 340, false}, {341, 510, true}}},
        {"a missing piece spoils its whole column", many, {{0, 0, false}, {1, 510, true}}},
        {"only the value 1 is had", one_short, {{0, 509, true}, {510, 510, false}}},
        {"no pieces: nothing had", {}, {{0, 510, false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(piece_bar_runs(c.pieces), c.runs) << c.name;
}

TEST(torrent_pieces, TheGridHasAtMost923CellsAndShowsPartlyHadOnes) {
    std::vector<std::uint8_t> pieces(10000, 0);
    for (std::size_t i = 0; i < 5; ++i) pieces[i] = 1;
    const auto grid = piece_grid(pieces);
    ASSERT_EQ(grid.size(), grid_cells);
    EXPECT_EQ(grid[0], PieceState::partial) << "5 of the first cell's 10 pieces";
    EXPECT_TRUE(std::all_of(grid.begin() + 1, grid.end(), [](PieceState s) { return s == PieceState::missing; }));
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const PieceSpan span = piece_span(pieces.size(), grid.size(), i);
        ASSERT_TRUE(span.to - span.from == 10 || span.to - span.from == 11) << i;
    }
    EXPECT_EQ(piece_span(pieces.size(), grid.size(), grid.size() - 1).to, pieces.size()) << "the last cell ends the list";

    const std::vector<std::uint8_t> few{1, 0, 1, 1, 0};
    EXPECT_EQ(piece_grid(few), (std::vector<PieceState>{PieceState::have, PieceState::missing, PieceState::have,
                                                        PieceState::have, PieceState::missing}))
        << "one cell a piece below 923";
    EXPECT_TRUE(piece_grid({}).empty());
}

// The Files page is the "Torrent files" window's tree over the row's
// files: each node's Done text, and the ticks handed on as the window's
// choice.
TEST(torrent_files, ThePageIsTheFilesWindowsTreeAndItsTicksAreTheWindowsChoice) {
    model::Item row;
    row.id = 4;
    row.file_name = "holiday";
    row.dest = "/home/user/Downloads/holiday";
    row.status = model::Status::Downloading;
    app::TorrentFilesView view = files_page_view(row, fixture_view());
    EXPECT_FALSE(view.finished) << "a double click opens nothing";
    ASSERT_EQ(view.files.size(), 3U);
    const model::FileTree tree = files_tree(view);
    const std::vector<std::string> done = done_texts(tree, view);
    const auto done_of = [&](std::string_view name) {
        for (std::size_t i = 0; i < tree.size(); ++i) {
            if (tree[i].name == name) return done[i];
        }
        return std::string("(no node)");
    };
    EXPECT_EQ(done_of("video.mkv"), i18n::format_percent(0.5, 1));
    EXPECT_EQ(done_of("notes.txt"), "100%") << "a selected empty file is done";
    EXPECT_EQ(done_of("photos.zip"), "Skipped");

    using app::progress::SelectFiles;
    constexpr std::uint64_t video = 150 * 1024 * 1024;
    constexpr std::uint64_t photos = 12 * 1024 * 1024;
    EXPECT_EQ(files_choice(view), (SelectFiles{{true, true, false}, video, false}));
    view.files[2].selected = true;
    EXPECT_EQ(files_choice(view), (SelectFiles{{true, true, true}, video + photos, true}));
}

TEST(torrent_pages_texts, TrackersWithoutAnyAndTheGeneralFacts) {
    torrent::TorrentView view = fixture_view();
    EXPECT_EQ(tracker_rows(view).front().cells,
              std::vector<std::string>{"None: peers come from the DHT and other peers"});
    view.trackers = {"udp://127.0.0.1:6969/announce", "http://127.0.0.1:8000/announce"};
    const auto listed = tracker_rows(view);
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].cells, std::vector<std::string>{i18n::isolate_ltr("udp://127.0.0.1:6969/announce")});

    EXPECT_EQ(pieces_title(view), "5000 of 10000 pieces (16.00 KB each)");
    const model::TorrentSpec info = fixture_torrent();
    struct Case {
        const char* name;
        std::optional<std::uint64_t> view_downloaded;
        std::uint64_t row_downloaded;
        std::string ratio;
    };
    const Case cases[] = {
        {"the view's count", 60 * 1024 * 1024, 1, "0.50"},
        {"the row's count when the view has none", std::nullopt, 15 * 1024 * 1024, "2.00"},
        {"nothing downloaded", 0, 15 * 1024 * 1024, "0.00"},
    };
    for (const Case& c : cases) {
        view.downloaded = c.view_downloaded;
        const auto rows = general_rows({.view = view, .torrent = info, .row_downloaded = c.row_downloaded,
                                        .keep_sharing = false});
        ASSERT_EQ(rows.size(), 8U);
        EXPECT_EQ(rows[4].cells, (std::vector<std::string>{"Share ratio", c.ratio})) << c.name;
    }
    const auto rows = general_rows({.view = view, .torrent = info, .row_downloaded = 0, .keep_sharing = true});
    const std::vector<std::string> values{info.hash,
                                          "5000 of 10000 (16.00 KB each)",
                                          "2 connected, 17 known",
                                          model::size_text(info.uploaded),
                                          "0.00",
                                          model::duration_text(3725),
                                          "/home/user/Downloads/holiday",
                                          "Goes on after the download finishes"};
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(i18n::strip_isolate(rows[i].cells[1]), values[i]) << rows[i].cells[0];
    }
    EXPECT_TRUE(i18n::is_isolated(rows[0].cells[1])) << "the hash reads left to right in a Persian window";
    EXPECT_TRUE(i18n::is_isolated(rows[6].cells[1])) << "and so does the folder";
    view.peer_counts.reset();
    EXPECT_EQ(general_rows({.view = view, .torrent = info, .row_downloaded = 0, .keep_sharing = false})[2].cells[1], "")
        << "no counts yet";
    EXPECT_EQ(general_rows({.view = view, .torrent = info, .row_downloaded = 0, .keep_sharing = false})[7].cells[1],
              "Stops when the download finishes");
}

}  // namespace
}  // namespace harvel::ui::progress
