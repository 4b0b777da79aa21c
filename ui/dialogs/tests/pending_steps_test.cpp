// The fixed order of the App's dialogs: 48 rows in frame order, each
// naming its dialog; empty rows do nothing; the notice and the download
// limit notice are drawn from the App's slots and emptied when they close;
// duplicate questions come one after another; Download later files on Enter.

#include <gtest/gtest.h>

#include "app_dialogs_fixture.h"
#include "app/core/app.h"
#include "ui/dialogs/order/pending_steps.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using testing::FakeDialogs;

// Steps count from 1 and the array from 0, so rows[22] is step 23 and rows[28] is step 29. The
// checks on run compare function addresses, which ties a name to the function drawn in that place.
TEST(dialog_frame_order, RowsRunInFrameOrderAndNameTheirDialogs) {
    const auto& rows = pending_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].step, i + 1);
        EXPECT_FALSE(rows[i].what.empty()) << i + 1;
    }
    EXPECT_EQ(rows[22].what, "limit-notice");
    EXPECT_EQ(rows[22].run, &show_limit_notice);
    EXPECT_EQ(rows[28].what, "notice");
    EXPECT_EQ(rows[28].run, &show_message);
    EXPECT_EQ(rows[7].run, &show_shortcuts);
    EXPECT_EQ(rows[37].run, &take_clipboard_batch);
}

using PendingTest = testing::AppDialogsTest;

using dialog_frame_pending = PendingTest;

TEST_F(dialog_frame_pending, AFrameWithNothingOpenChangesNothing) {
    // Cleared first, so a true value after the frame could only have been set during it.
    app->list_changed = false;
    frame_of_dialogs();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_FALSE(app->list_changed);
}

TEST_F(dialog_frame_pending, TheNoticeIsShownUntilItClosesAndTheLimitNoticeBeforeIt) {
    app->limit_notice = "The download limit (500 MBytes every 24 hours) has been reached.\nDownloads stopped.";
    app->message = app::Notice{"Open", std::string("The file was moved")};
    frame_of_dialogs();
    ASSERT_EQ(dialogs->shown.size(), 2U);
    EXPECT_EQ(dialogs->shown[0].title, "Download limits") << "step 23 comes before step 29";
    EXPECT_EQ(dialogs->shown[1].title, "Open");
    // With the limit notice gone, the message is the one dialog left to take the Escape pushed for
    // the next frame.
    app->limit_notice.reset();
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->message);
    // Emptied so that the list holds only what the next frame shows; the same is done in the tests
    // below.
    dialogs->shown.clear();
    frame_of_dialogs();
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(dialog_frame_pending, TheShortcutsCommandShowsItsWindowUntilEscapeOrEnter) {
    app::Command shortcuts;
    shortcuts.kind = app::CommandKind::Shortcuts;
    // The second round also proves that the command opens the window again after it has been
    // closed.
    for (const host::Key key : {host::Key::Escape, host::Key::Enter}) {
        app->execute_command(shortcuts, {});
        ASSERT_TRUE(app->shortcuts_open);
        dialogs->shown.clear();
        frame_of_dialogs();
        ASSERT_EQ(dialogs->shown.size(), 1U);
        EXPECT_EQ(dialogs->shown[0].title, "Keyboard shortcuts");
        // A frame without a key leaves the flag set; only the Escape or Enter of the next frame
        // clears it.
        EXPECT_TRUE(app->shortcuts_open);
        frame_of_dialogs({press(key)});
        EXPECT_FALSE(app->shortcuts_open);
        dialogs->shown.clear();
        frame_of_dialogs();
        EXPECT_TRUE(dialogs->shown.empty());
    }
}

TEST_F(dialog_frame_pending, DuplicateQuestionsAreDrawnOneAfterAnotherAndEnterAddsANumberedCopy) {
    // A closed loopback port: the file information window asks no one.
    const auto address = *engine::Url::parse("http://127.0.0.1:9/a.zip");
    // Both items share one address and differ in id and file name, so the question's existing id
    // tells which of the two is being asked. The second question has to wait while the first is
    // open.
    for (const std::uint64_t id : {1U, 2U}) {
        app->items.push_back(model::Item::create(id, address, folder.path() / ("a" + std::to_string(id) + ".zip"),
                                                 model::Category{}));
        app->ask_duplicate(id, app::HeldLink{address, std::nullopt});
    }
    frame_of_dialogs();
    ASSERT_EQ(dialogs->shown.size(), 1U);
    EXPECT_EQ(dialogs->shown[0].title, "Duplicate download link");
    // Enter answers the first question and its offer moves on to the file information slot. The
    // second question is looked for after one more frame, and it comes up although that slot was
    // filled.
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_TRUE(app->file_info) << "choice 1: the offer goes on as new";
    frame_of_dialogs();
    ASSERT_TRUE(app->duplicate_question) << "the second question follows";
    EXPECT_EQ(app->duplicate_question->existing, 2U);
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->duplicate_question);
    EXPECT_TRUE(app->pending_file_infos.empty()) << "Escape dropped the second offer";
}

TEST_F(dialog_frame_pending, DownloadLaterFilesIntoThePickedQueueOnEnter) {
    app->queues.push_back(model::Queue::create("Night", false));
    // The pick holds the download ids, the queue names offered, the chosen index and the start
    // flag. Index 0 is Night, the queue just added, so id 7 must end up in queues.back(). The test
    // adds no item 7: only the id in the queue's list is checked.
    app->queue_pick = app::QueuePick{{7}, {"Night"}, 0, false};
    frame_of_dialogs();
    ASSERT_EQ(dialogs->shown.size(), 1U);
    EXPECT_EQ(dialogs->shown[0].title, "Download later");
    frame_of_dialogs({press(host::Key::Enter)});
    // The slot is emptied by the answer; left filled, it would have the dialog drawn again in the
    // next frame.
    EXPECT_FALSE(app->queue_pick);
    EXPECT_EQ(app->queues.back().items, std::vector<std::uint64_t>{7});
}

}  // namespace
}  // namespace harvel::ui::dialogs
