// The extraction queue's two windows through the App's pending steps over
// the headless harness: the prompt's size and title, the focus taken once
// per wait, Enter doing nothing on an empty box, a password handed to the
// front of the queue, Escape dropping the job; the notice closed by Enter
// and cleared from the queue.

#include <gtest/gtest.h>

#include "app_dialogs_fixture.h"
#include "ui/dialogs/archive/archive_windows.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;

class ArchiveWindows : public testing::AppDialogsTest {
protected:
    ArchiveWindows() : AppDialogsTest(400, 118) {}

    void wait_for_password(std::string text = {}, bool wrong = false) {
        app::extractq::QueuedArchive archive;
        archive.items = {1};
        archive.job.archive = folder.path() / "x.7z";
        app->extract_queue.password_wait = app::extractq::PasswordWait{archive, std::move(text), wrong, false};
    }
};

TEST_F(ArchiveWindows, PromptTakesTheFocusOnceAndAnswersOnlyWithAPassword) {
    wait_for_password();
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "Archive password");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{380, 112}));
    ASSERT_TRUE(app->extract_queue.password_wait);
    EXPECT_TRUE(app->extract_queue.password_wait->focus_given);
    frame_of_dialogs({press(host::Key::Enter)});
    ASSERT_TRUE(app->extract_queue.password_wait) << "Enter on an empty box does nothing";
    app->extract_queue.password_wait->text = "open sesame";
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->extract_queue.password_wait);
    ASSERT_EQ(app->extract_queue.queue.size(), 1U);
    EXPECT_EQ(app->extract_queue.queue.front().job.password, "open sesame");
}

TEST_F(ArchiveWindows, EscapeDropsTheJob) {
    wait_for_password("typo", true);
    frame_of_dialogs();
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->extract_queue.password_wait);
    EXPECT_TRUE(app->extract_queue.queue.empty());
}

TEST_F(ArchiveWindows, NoticeClosesWithEnterAndIsCleared) {
    app->extract_queue.seven_zip_notice = "x.7z";
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "7-Zip needed");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{400, 118}));
    frame_of_dialogs();
    EXPECT_TRUE(app->extract_queue.seven_zip_notice);
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->extract_queue.seven_zip_notice);
}

}  // namespace
}  // namespace harvel::ui::dialogs
