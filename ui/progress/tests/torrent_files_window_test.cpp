// "Torrent files" over the headless harness, drawn from fixture views:
// "Select all" unticked leaves only the last file and ticked again chooses
// every one, the only chosen file cannot be unticked, each change is left
// as the ascending indexes with "all" and the size; a double click opens
// the file under the pointer (the scroll offset counted) only once the
// download is finished, "Open" only for a finished single file; Escape and
// "Close" close.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "i18n/bidi.h"
#include "scroll_support.h"
#include "ui/memory/state/value_kinds.h"
#include "ui/progress/torrent_files/torrent_files_window.h"
#include "ui/progress/torrent_table/torrent_table.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::progress {
namespace {

using namespace scroll::testing;

bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && i18n::strip_isolate(item.text) == text;
    });
}

// A row's check box, "Select all" and the buttons, from the body's corner.
constexpr float box_x = 27;
float row_y(std::size_t row) { return torrent_files_rows_top + 17 * static_cast<float>(row) + 8; }
constexpr memory::Point select_all{26, 334};
constexpr memory::Point open_button{55, 418};
constexpr memory::Point close_button{494, 418};

app::TorrentFilesView files_view(std::size_t count, bool finished) {
    app::TorrentFilesView view;
    view.id = 7;
    view.folder = "/home/user/Downloads";
    view.heading = "a  (3 files, 3.00 KB)";
    view.finished = finished;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Index 1 of the torrent is a padding file: the list's indexes skip it.
        const std::uint64_t index = i == 0 ? 0 : i + 1;
        view.files.push_back({"a/file" + std::to_string(i) + ".bin", 1024, finished ? std::uint64_t{1024} : std::uint64_t{512}, index, true});
    }
    return view;
}

class TorrentFilesWindow : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        theme::set_dark_mode(false);
        fresh();
    }
    widgets::PaintRecord draw() {
        return recorded(window_, [&](WidgetUi& ui) { last = torrent_files_body(ui, view, {0, 0}); }, true);
    }
    void click(memory::Point at) {
        click_at(window_, at.x, at.y, [&] { draw(); });
    }
    void double_click(memory::Point at) {
        window_.push(move_to(at.x, at.y));
        draw();
        for (int i = 0; i < 2; ++i) {
            window_.push(button(true));
            window_.push(button(false));
        }
        draw();
    }
    std::vector<bool> chosen() const {
        std::vector<bool> on;
        for (const auto& file : view.files) on.push_back(file.selected);
        return on;
    }

    HeadlessWindow window_{560, 440};
    app::TorrentFilesView view = files_view(3, false);
    TorrentFilesFrame last;
};

TEST_F(TorrentFilesWindow, SelectAllOffLeavesTheLastFileAndOnChoosesEveryOne) {
    const auto record = draw();
    EXPECT_TRUE(drew(record, "a  (3 files, 3.00 KB)"));
    EXPECT_TRUE(drew(record, "a/file0.bin"));
    EXPECT_FALSE(view.change) << "no change without a click";

    click(select_all);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{3}, false, 1024}));
    EXPECT_TRUE(drew(draw(), "Skipped"));

    click(select_all);
    EXPECT_EQ(chosen(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{0, 2, 3}, true, 3072}));
}

TEST_F(TorrentFilesWindow, TheOnlyChosenFileIsTickedAgainAtOnce) {
    click({box_x, row_y(0)});
    EXPECT_EQ(chosen(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{2, 3}, false, 2048}));
    click({box_x, row_y(1)});
    view.change.reset();
    click({box_x, row_y(2)});
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(view.change) << "nothing changed";
}

TEST_F(TorrentFilesWindow, OnlyAFinishedDownloadOpensItsFiles) {
    double_click({200, row_y(1)});
    EXPECT_FALSE(last.open_file) << "not finished yet";
    click(open_button);
    EXPECT_FALSE(last.open_file) << "\"Open\" is disabled";

    view = files_view(3, true);
    double_click({200, row_y(1)});
    EXPECT_EQ(last.open_file, std::filesystem::path("/home/user/Downloads/a/file1.bin"));
    click(open_button);
    EXPECT_FALSE(last.open_file) << "\"Open\" stays disabled for two or more files";

    view = files_view(1, true);
    click(open_button);
    EXPECT_EQ(last.open_file, std::filesystem::path("/home/user/Downloads/a/file0.bin"));
}

TEST_F(TorrentFilesWindow, ADoubleClickCountsTheScrolledRows) {
    view = files_view(40, true);
    draw();
    ui_store().put(table_scroll_key("torrent-files"), memory::Index{10});
    double_click({200, row_y(2)});
    EXPECT_EQ(last.open_file, std::filesystem::path("/home/user/Downloads/a/file12.bin"));
    double_click({200, 40});
    EXPECT_FALSE(last.open_file) << "above the rows";
}

TEST_F(TorrentFilesWindow, EscapeAndCloseClose) {
    tap(window_, host::Key::Escape, [&] { draw(); });
    EXPECT_EQ(last.result, 2);
    draw();
    EXPECT_EQ(last.result, 0);
    click(close_button);
    EXPECT_EQ(last.result, 2);
}

}  // namespace
}  // namespace harvel::ui::progress
