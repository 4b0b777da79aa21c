// A torrent row's pages over the headless harness, drawn from a fixture
// view: Files as the "Torrent files" window's tree, whose file box ticked
// leaves the new selection waiting while the tree keeps the view's, the
// only selected file cannot be unselected, the
// Peers, Trackers, Pieces (title, legend, 923 cells with partly had ones)
// and General pages show what the view and the row's record hold. (Without
// a view, every page's sentence is in progress_content_test.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "i18n/bidi.h"
#include "scroll_support.h"
#include "torrent_fixture.h"
#include "ui/progress/status/progress_content.h"
#include "ui/progress/torrent_pages/torrent_pages.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::progress {
namespace {

using namespace scroll::testing;
using app::progress::ProgressWindow;
using app::progress::SelectFiles;

// Addresses and the hash are drawn as left-to-right runs: compared inside
// their isolates.
bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && i18n::strip_isolate(item.text) == text;
    });
}

// A file's box in the Files tree (frame from x 17): 29 points in, 16 a
// level; the fixture's files are at depth 2, under the torrent's name and
// their folder.
constexpr float file_box_x = 17 + 29 + 16 * 2;

class TorrentPages : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        theme::set_dark_mode(false);
        fresh();
        row.torrent = testing::fixture_torrent();
        row.status = model::Status::Downloading;
        row.downloaded = 1024;
    }
    widgets::PaintRecord show(TorrentPage page) {
        window.torrent_tab = static_cast<std::uint8_t>(page);
        return recorded(
            window_,
            [&](WidgetUi& ui) {
                progress_content(ui, window,
                                 {.row = row, .live = {}, .shown_fraction = 0, .rename_block_reason = std::nullopt,
                                  .live_limit = std::nullopt, .segments = {}, .torrent_view = &view},
                                 {0, 0});
            },
            true);
    }
    // The box on the row whose name is drawn.
    void click_file(std::string_view name) {
        const auto record = show(TorrentPage::files);
        const auto drawn = std::find_if(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
            return item.kind == "text" && i18n::strip_isolate(item.text) == name;
        });
        ASSERT_NE(drawn, record.end()) << name;
        const float y = (drawn->rect.y0 + drawn->rect.y1) / 2;
        memory::testing::click_at(window_, file_box_x, y, [&] { show(TorrentPage::files); });
        show(TorrentPage::files);
    }

    HeadlessWindow window_{560, 480};
    model::Item row = model::Item::create(9, *engine::Url::parse("http://127.0.0.1:8080/holiday.torrent"),
                                          "/tmp/holiday", model::Category{});
    torrent::TorrentView view = testing::fixture_view();
    ProgressWindow window = ProgressWindow::new_state(9, true);
};

TEST_F(TorrentPages, AFileTickWaitsInPendingFilesWhileTheTreeShowsTheViewsSelection) {
    const auto record = show(TorrentPage::files);
    for (const char* text : {"Name", "Size", "Done", "holiday", "video.mkv", "notes.txt", "photos.zip"}) {
        EXPECT_TRUE(drew(record, text)) << text;
    }
    EXPECT_FALSE(drew(record, "holiday/video.mkv")) << "a name, not a path";
    EXPECT_TRUE(drew(record, "100%")) << "the selected empty file";
    EXPECT_TRUE(drew(record, "Skipped"));
    EXPECT_FALSE(drew(record, "Shown while the torrent is downloading."));

    click_file("photos.zip");
    const SelectFiles all{{true, true, true}, 162 * 1024 * 1024, true};
    EXPECT_EQ(window.pending_files, all);
    // Until the torrent applied it, a second click toggles the view's
    // selection again, not the waiting one.
    window.pending_files.reset();
    click_file("photos.zip");
    EXPECT_EQ(window.pending_files, all);

    window.pending_files.reset();
    view.files[0].selected = false;
    view.files[2].selected = false;
    click_file("notes.txt");
    EXPECT_EQ(window.pending_files, std::nullopt) << "the only selected file stays selected";
}

TEST_F(TorrentPages, PeersTrackersAndGeneralShowTheViewAndTheRowsRecord) {
    auto record = show(TorrentPage::peers);
    for (const char* text : {"Address", "Client", "Received", "Sent", "127.0.0.2:51413", "TestPeer 2.1", "[::1]:6881"}) {
        EXPECT_TRUE(drew(record, text)) << text;
    }
    EXPECT_TRUE(drew(show(TorrentPage::trackers), "None: peers come from the DHT and other peers"));
    view.trackers = {"udp://127.0.0.1:6969/announce"};
    record = show(TorrentPage::trackers);
    EXPECT_TRUE(drew(record, "udp://127.0.0.1:6969/announce"));
    EXPECT_FALSE(drew(record, "None: peers come from the DHT and other peers"));

    record = show(TorrentPage::general);
    for (const char* text : {"Info hash", "3f786850e387550fdab836ed7e6dc881de23001b", "2 connected, 17 known",
                             "/home/user/Downloads/holiday"}) {
        EXPECT_TRUE(drew(record, text)) << text;
    }
}

TEST_F(TorrentPages, PiecesShowsItsTitleTheLegendAndAGridWithPartlyHadCells) {
    const auto record = show(TorrentPage::pieces);
    for (const char* text : {"5000 of 10000 pieces (16.00 KB each)", "Missing", "Some", "Have"}) {
        EXPECT_TRUE(drew(record, text)) << text;
    }
    const auto& palette = theme::active_palette();
    std::size_t cells = 0;
    std::size_t partial = 0;
    for (const widgets::PaintedItem& item : record) {
        const bool cell = item.kind == "box" && item.rect.y0 >= 336 && item.rect.x1 - item.rect.x0 == 6 &&
                          item.rect.y1 - item.rect.y0 == 6;
        if (!cell) continue;
        ++cells;
        if (item.colour == palette.pieces_partial) ++partial;
    }
    EXPECT_EQ(cells, 923U);
    EXPECT_GT(partial, 0U) << "every third piece of a stretch";
    EXPECT_LT(partial, cells);
}

}  // namespace
}  // namespace harvel::ui::progress
