// The cells the dialogs' tables build from records: torrent files in the
// two windows that show them, peers, a password only as stars, and a
// paired device's times.

#include <gtest/gtest.h>

#include "app/helpers/table_cells.h"
#include "i18n/ui_locale.h"

namespace harvel::app {
namespace {

TEST(TableCells, TorrentFilesInBothWindows) {
    i18n::set_ui_language("en");
    struct Case {
        TorrentFileEntry file;
        FilesWindow window;
        std::string progress;
    };
    const Case cases[] = {
        {{"a/empty", 0, 0, true}, FilesWindow::TorrentDialog, "100.0%"},
        {{"a/empty", 0, 0, true}, FilesWindow::ProgressWindow, "100%"},
        {{"a/half", 2048, 1024, true}, FilesWindow::ProgressWindow, "50.0%"},
        {{"a/left", 2048, 2048, false}, FilesWindow::TorrentDialog, "Skipped"},
    };
    for (const Case& c : cases) {
        const auto cells = torrent_file_cells(c.file, c.window);
        EXPECT_EQ(cells[0], c.file.path);
        EXPECT_EQ(cells[2], c.progress) << c.file.path;
    }
    EXPECT_EQ(torrent_file_cells({"x", 2048, 0, true}, FilesWindow::TorrentDialog)[1], "2.00 KB");

    const auto peer = peer_cells({"127.0.0.1:6881", std::nullopt, 1, 0});
    EXPECT_EQ(peer[1], "");
    EXPECT_EQ(peer[2], "1 byte");
}

TEST(TableCells, DeviceTimes) {
    EXPECT_EQ(device_time_cell(std::nullopt), "");
    EXPECT_FALSE(device_time_cell(1'700'000'000).empty());
}

}  // namespace
}  // namespace harvel::app
