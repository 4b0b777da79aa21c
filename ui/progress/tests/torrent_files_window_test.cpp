// "Torrent files" over the headless harness, drawn from fixture views: the
// files as a tree under the torrent's name, a folder's box choosing or
// leaving out its files, "Select all" unticked leaving only the last file
// and ticked again choosing every one, no box leaving nothing chosen, each
// change left as the ascending indexes with "all" and the size; a double
// click opens the file under the pointer (the scroll counted) only once
// the download is finished, "Open" only for a finished single file; Escape
// and "Close" close.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "i18n/bidi.h"
#include "scroll_support.h"
#include "ui/progress/torrent_files/torrent_files_window.h"
#include "ui/theme/dark_mode.h"

namespace harvel::ui::progress {
namespace {

using namespace scroll::testing;

bool drew(const widgets::PaintRecord& record, std::string_view text) {
    return std::any_of(record.begin(), record.end(), [&](const widgets::PaintedItem& item) {
        return item.kind == "text" && i18n::strip_isolate(item.text) == text;
    });
}

// A tree row's check box at its depth, "Select all" and the buttons, from
// the body's corner. The fixture's rows: t, a, a/file0.bin, b, b/file1.bin,
// b/file2.bin.
memory::Point box_at(std::size_t row, std::size_t depth) {
    return {47 + 16 * static_cast<float>(depth), torrent_files_rows_top + 17 * static_cast<float>(row) + 8};
}
constexpr memory::Point select_all{26, 334};
constexpr memory::Point open_button{55, 418};
constexpr memory::Point close_button{494, 418};

app::TorrentFilesView files_view(std::size_t count, bool finished) {
    app::TorrentFilesView view;
    view.id = 7;
    view.name = "t";
    view.folder = "/home/user/Downloads/t";
    view.heading = "t  (3 files, 3.00 KB)";
    view.finished = finished;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Index 1 of the torrent is a padding file: the list's indexes skip it.
        const std::uint64_t index = i == 0 ? 0 : i + 1;
        const std::string folder = i == 0 || count > 3 ? "a/" : "b/";
        const std::uint64_t done = finished ? 1024 : 512;
        view.files.push_back({folder + "file" + std::to_string(i) + ".bin", 1024, done, index, true});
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

TEST_F(TorrentFilesWindow, TheFilesShowAsATreeWithTheirFoldersProgress) {
    const auto record = draw();
    EXPECT_TRUE(drew(record, "t  (3 files, 3.00 KB)"));
    for (const std::string_view name : {"t", "a", "b", "file0.bin", "file2.bin", "50.0%"}) {
        EXPECT_TRUE(drew(record, name)) << name;
    }
    EXPECT_FALSE(view.change) << "no change without a click";
}

TEST_F(TorrentFilesWindow, AFolderBoxChoosesItsFilesAndSelectAllFollows) {
    draw();
    click(box_at(3, 1));
    EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{0}, false, 1024}));
    EXPECT_FALSE(app::all_files_selected(view));
    EXPECT_TRUE(drew(draw(), "Skipped")) << "the folder left out";

    click(box_at(3, 1));
    EXPECT_EQ(chosen(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{0, 2, 3}, true, 3072}));

    click(select_all);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(view.change, (app::TorrentFilesChange{{3}, false, 1024}));
    click(select_all);
    EXPECT_EQ(chosen(), (std::vector<bool>{true, true, true}));
}

TEST_F(TorrentFilesWindow, NoBoxLeavesNothingChosen) {
    draw();
    click(box_at(0, 0));
    EXPECT_EQ(chosen(), (std::vector<bool>{true, true, true})) << "the root would leave none";
    click(box_at(2, 2));
    EXPECT_EQ(chosen(), (std::vector<bool>{false, true, true}));
    click(box_at(4, 2));
    view.change.reset();
    click(box_at(5, 2));
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(view.change) << "nothing changed";
}

TEST_F(TorrentFilesWindow, OnlyAFinishedDownloadOpensItsFiles) {
    draw();
    double_click({200, box_at(4, 2).y});
    EXPECT_FALSE(last.open_file) << "not finished yet";
    click(open_button);
    EXPECT_FALSE(last.open_file) << "\"Open\" is disabled";

    view = files_view(3, true);
    draw();
    double_click({200, box_at(4, 2).y});
    EXPECT_EQ(last.open_file, std::filesystem::path("/home/user/Downloads/t/b/file1.bin"));
    EXPECT_EQ(chosen(), (std::vector<bool>{true, true, true})) << "opened, not ticked";
    click(open_button);
    EXPECT_FALSE(last.open_file) << "\"Open\" stays disabled for two or more files";

    view = files_view(1, true);
    view.folder = "/home/user/Downloads";
    draw();
    click(open_button);
    EXPECT_EQ(last.open_file, std::filesystem::path("/home/user/Downloads/a/file0.bin"));
}

TEST_F(TorrentFilesWindow, ADoubleClickCountsTheScrolledRows) {
    view = files_view(40, true);
    draw();
    double_click({200, box_at(4, 2).y});
    const auto unscrolled = last.open_file;
    EXPECT_EQ(unscrolled, std::filesystem::path("/home/user/Downloads/t/a/file10.bin")) << "sorted by name";
    window_.push(move_to(200, 150));
    window_.push(notch(-1));
    draw();
    double_click({200, box_at(4, 2).y});
    ASSERT_TRUE(last.open_file);
    EXPECT_NE(last.open_file, unscrolled);
    double_click({200, 20});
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
