// Links offered while "Add torrent" is open wait in the App (one that is
// the entry or waits already is dropped) and open the window one after
// another, each after a frame without it; the window's look-up answer
// reaches its status line through the App's frame. A file of the torrent
// already in the folder asks "Files already there": No goes back, Yes
// confirms.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/dialogs/add_torrent_outcomes.h"
#include "app_dialogs_fixture.h"
#include "ui/torrent_add/add_torrent_window.h"

namespace harvel::ui::torrent_add {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;

class AddTorrentWaiting : public harvel::ui::dialogs::testing::AppDialogsTest {
protected:
    AddTorrentWaiting() : AppDialogsTest(add_torrent_size.width, add_torrent_size.height) {}

    // One frame of the dialogs' order with this window's row handed in;
    // whether "Add torrent" was drawn.
    bool frame_with_window(std::vector<host::WindowEvent> events = {}) {
        dialogs->shown.clear();
        for (auto& event : events) dialogs->dialog_window().push(std::move(event));
        frame(owner, [&](memory::WidgetUi& ui) {
            harvel::ui::dialogs::DialogOwner dialog_owner{.host = *dialogs, .ui = ui, .zoom = 1};
            harvel::ui::dialogs::apply_pending(*app, dialog_owner, {.add_torrent = &show_add_torrent});
        });
        return std::ranges::any_of(dialogs->shown, [](const auto& shown) { return shown.title == "Add torrent"; });
    }

    // Files that are not there: their look-ups answer without a session.
    const std::string first = (folder.path() / "first.torrent").string();
    const std::string second = (folder.path() / "second.torrent").string();
};

TEST_F(AddTorrentWaiting, OffersWaitAndOpenOneAfterAnotherWithAFrameBetween) {
    app::open_add_torrent(*app, std::nullopt, std::nullopt);
    ASSERT_TRUE(app->torrent_dialog);
    for (const std::string& link : {first, second, first}) app::open_add_torrent(*app, link, std::nullopt);
    ASSERT_EQ(app->waiting_torrents.size(), 2U) << "the same link waits once";
    EXPECT_TRUE(frame_with_window());

    EXPECT_TRUE(frame_with_window({press(host::Key::Escape)})) << "drawn, then closed";
    EXPECT_FALSE(app->torrent_dialog);
    EXPECT_FALSE(frame_with_window()) << "a frame without the window";
    EXPECT_TRUE(frame_with_window());
    ASSERT_TRUE(app->torrent_dialog);
    EXPECT_EQ(app->torrent_dialog->entry, first);
    EXPECT_EQ(app->waiting_torrents.size(), 1U);

    // The file is not there: the look-up names it.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (app::looking_up(*app->torrent_dialog) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(20ms);
        frame_with_window();
    }
    EXPECT_EQ(app->torrent_dialog->error, "there is no file " + first);
}

TEST_F(AddTorrentWaiting, AFileAlreadyThereIsAskedAboutNoGoesBackAndYesConfirms) {
    std::ofstream(folder.path() / "film.mkv") << "already here";
    app::AddTorrentDialog dialog;
    dialog.folder = folder.path().string();
    dialog.info = torrent::TorrentInfo{.name = "film.mkv", .info_hash = "aa", .files = {{"film.mkv", 12, false}},
                                       .metainfo = {}, .peers = {}, .piece_length = 16384};
    const auto checked = [&] {
        std::uint8_t answer = 2;
        const auto until = std::chrono::steady_clock::now() + 10s;
        while ((answer = app::check_existing_files(*app, dialog)) == 2 && !app->existing_files.question &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        return answer;
    };
    EXPECT_EQ(app::check_existing_files(*app, dialog), 2) << "nothing confirmed, nothing looked at";
    for (const std::uint8_t said : {std::uint8_t{2}, std::uint8_t{1}}) {
        dialog.files_check.pending = 1;
        EXPECT_EQ(checked(), 2);
        ASSERT_TRUE(app->existing_files.question) << "the question is up";
        EXPECT_EQ(app->existing_files.question->path, (folder.path() / "film.mkv").string());
        EXPECT_EQ(app->existing_files.question->others, 0U);
        app->existing_files.question.reset();
        app->existing_files.answer = said;
        const std::uint8_t answer = app::check_existing_files(*app, dialog);
        EXPECT_EQ(answer, said == 1 ? 1 : 2) << "Yes gives the confirmation back, No goes back to the window";
        EXPECT_EQ(dialog.files_check.pending, 2);
    }
    std::filesystem::remove(folder.path() / "film.mkv");
    dialog.files_check.pending = 0;
    EXPECT_EQ(checked(), 0) << "nothing there: no question";
}

}  // namespace
}  // namespace harvel::ui::torrent_add
