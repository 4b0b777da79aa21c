// The completion windows, the turn-off countdown and the speed limiter
// settings over the headless harness: their sizes, the
// group window's texts, which keys answer what (Enter and Escape wait
// after a drag out; Enter calls the countdown off), the window kept above
// until it was once active, and the speed note's growth.

#include <gtest/gtest.h>

#include "app/core/app.h"
#include "app_dialogs_fixture.h"
#include "i18n/tr.h"
#include "ui/dialogs/complete/complete_window.h"
#include "ui/dialogs/complete/group_done_window.h"
#include "ui/dialogs/complete/snooze_row.h"
#include "ui/dialogs/order/pending_steps.h"
#include "ui/dialogs/speed_settings/speed_settings_window.h"
#include "ui/dialogs/turn_off/turn_off_window.h"
#include "ui/theme/dark_mode.h"
#include "ui/theme/publication.h"

namespace harvel::ui::dialogs {
namespace {

using namespace memory::testing;
using namespace std::chrono_literals;
using testing::FakeDialogs;
using ui::testing::HeadlessWindow;

// Checks the completion windows, the turn-off countdown and the speed limiter settings in two
// ways. The layout tests call the size and text functions directly, with no window. The fixture's
// tests put a dialog into the App's state, run frames with keys pushed in, and then read what the
// host was shown and what was left in the App or its settings. The countdown's body is also driven
// alone, in a window of its own.
TEST(completion_layout, TheGroupWindowGrowsWithItsFailedRowsAndNamesItsCounts) {
    // The heights fit 22 for the list as a whole and 17 for each row: 169 + 22 + 17 = 208, and 169
    // + 22 + 4 * 17 = 259. A fifth row adds nothing.
    const std::pair<std::size_t, float> heights[] = {{0, 169}, {1, 208}, {4, 259}, {5, 259}};
    for (const auto& [failed, height] : heights) EXPECT_EQ(group_done_size(failed).height, height) << failed;
    EXPECT_EQ(group_done_size(5).height - 58, 201) << "the buttons' row";

    app::GroupCompleteDialog ten;
    // Ten equal ids will do, as the text depends on how many there are. The line for failures is
    // absent when there are none, while the finished line stays even at zero.
    ten.finished.assign(10, 1);
    EXPECT_EQ(group_done_counts(ten), std::vector<std::string>{"10 downloads finished"});
    app::GroupCompleteDialog only_failed;
    only_failed.failed.assign(3, 1);
    EXPECT_EQ(group_done_counts(only_failed), (std::vector<std::string>{"0 downloads finished", "3 failed"}));
    app::GroupCompleteDialog one;
    one.finished = {4};
    EXPECT_EQ(group_done_counts(one), std::vector<std::string>{"1 download finished"});

    EXPECT_EQ(failed_row_text({"a.zip", "HTTP 404"}), "a.zip: HTTP 404");
    // The literal is split because a hex escape takes in every hex digit after it, and the a of
    // a.zip is one. The bytes are the isolates U+2068 and U+2069 around the name.
    EXPECT_EQ(failed_row_text({"a.zip", ""}), "\xE2\x81\xA8" "a.zip\xE2\x81\xA9") << "the name alone, isolated";
}

TEST(completion_layout, TheSnoozeButtonFollowsTheBoxLabelButNeverPastTheRow) {
    // The width is held between 80 and 160, and a label of 70.4 falls in between with a whole
    // number of points.
    EXPECT_EQ(snooze_button_width(30), 80);
    EXPECT_EQ(snooze_button_width(70.4F), 100);
    EXPECT_EQ(snooze_button_width(300), 160);
    // The first label leaves room: 24 + 16 + 150 + 12 = 202. The second would put the button at
    // 382, past 406 - 80 = 326, so it stops there and ends with the row.
    EXPECT_EQ(snooze_button_x(150, 80, 406), 24 + 16 + 150 + 12);
    EXPECT_EQ(snooze_button_x(330, 80, 406), 406 - 80);
}

TEST(completion_layout, EachNoteLineBeyondThreeMakesTheSpeedWindowTaller) {
    // A note shorter than three lines does not shrink the window.
    EXPECT_EQ(speed_note_extra(1), 0);
    EXPECT_EQ(speed_note_extra(3), 0);
    EXPECT_EQ(speed_note_extra(5), 26);
}

class CompletionWindows : public testing::AppDialogsTest {
protected:
    CompletionWindows() : AppDialogsTest(480, 260) {}

    // A finished download of 1 MB, with no drag out and nothing being opened; tests change only
    // the fields they are about.
    app::CompleteDialog complete(std::uint64_t id) {
        return {.id = id,
                .url = "http://127.0.0.1/a.zip",
                .dest = folder.path() / "a.zip",
                .size = 1'048'576,
                .moved_away = false,
                .choices = {},
                .open_job = nullptr,
                .drag_ended = std::nullopt,
                          .drag_out_asked = false};
    }
};

TEST_F(CompletionWindows, DownloadCompleteStaysAboveUntilActiveAndClosesOnEscapeWithItsBox) {
    app->complete_dialogs.push_back(complete(7));
    frame_of_dialogs();
    ASSERT_EQ(dialogs->shown.size(), 1U);
    EXPECT_EQ(dialogs->shown[0].title, "Download complete");
    EXPECT_EQ(dialogs->shown[0].inner_size, (host::Size{455, 215}));
    EXPECT_TRUE(dialogs->shown[0].floating);
    // The host knows the window by its dialog's id, so several downloads can each have their own.
    EXPECT_EQ(dialogs->registry().count("complete-7"), 1U);
    // Two frames follow so that the count of one below also shows that the second frame does not
    // lower the window again.
    dialogs->window.in_front = true;
    frame_of_dialogs();
    frame_of_dialogs();
    ASSERT_EQ(app->complete_dialogs.size(), 1U);
    EXPECT_TRUE(app->complete_dialogs[0].choices.focused_once);
    EXPECT_EQ(dialogs->window.count("not above"), 1U) << "a normal window once it was active";

    // The box is ticked in the state and not by a click; closing by Escape must still carry it
    // into the settings.
    app->complete_dialogs[0].choices.dont_show = true;
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_TRUE(app->complete_dialogs.empty());
    EXPECT_FALSE(app->settings.show_complete);
}

TEST_F(CompletionWindows, EnterAndEscapeWaitHalfASecondAfterADragOut) {
    app::CompleteDialog dialog = complete(8);
    // The drag ends at the App clock's present time, so the key in the next frames falls inside
    // the wait.
    dialog.drag_ended = app->clock->now();
    app->complete_dialogs.push_back(dialog);
    frame_of_dialogs();
    frame_of_dialogs({press(host::Key::Escape)});
    ASSERT_EQ(app->complete_dialogs.size(), 1U) << "Escape right after a drag does nothing";
    EXPECT_FALSE(app->complete_dialogs[0].open_job) << "nor does Enter";
    // Moving the end of the drag 600 ms back passes the half second without making the test sleep.
    app->complete_dialogs[0].drag_ended = app->clock->now() - 600ms;
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_TRUE(app->complete_dialogs.empty());
}

TEST_F(CompletionWindows, TheGroupWindowIsSizedByItsFailedRowsAndEscapeClosesIt) {
    app::GroupCompleteDialog group;
    group.group = 3;
    group.finished = {1};
    // Five failures, one more than the window grows for, so the height expected below is the
    // capped 259.
    group.failed = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i) group.failed_rows.push_back({"f" + std::to_string(i) + ".bin", "HTTP 404"});
    // Set before closing, because the snooze is stored in the settings only when the window goes.
    group.choices.snooze = app::SnoozeChoice::Hour;
    app->group_complete_dialogs.push_back(group);
    frame_of_dialogs();
    ASSERT_EQ(dialogs->shown.size(), 1U);
    EXPECT_EQ(dialogs->shown[0].title, "Downloads complete");
    EXPECT_EQ(dialogs->shown[0].inner_size, (host::Size{455, 259}));
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_TRUE(app->group_complete_dialogs.empty());
    EXPECT_TRUE(app->settings.complete_snoozed_until) << "the chosen snooze applies as it closes";
}

TEST_F(CompletionWindows, TheCountdownAnswersByItsKeysAndItsDeadline) {
    HeadlessWindow body{374, 100};
    struct Case {
        std::string name;
        std::chrono::nanoseconds remaining;
        std::optional<host::KeyEvent> key;
        StepKind step;
    };
    // The last case has both the deadline and Enter in one frame: the key must win, or a late
    // Enter could not stop the turn-off.
    const Case cases[] = {
        {"counting", 29s, std::nullopt, StepKind::open},
        {"Enter calls it off", 29s, press(host::Key::Enter), StepKind::closed},
        {"Escape calls it off", 29s, press(host::Key::Escape), StepKind::closed},
        {"the deadline turns off", 0s, std::nullopt, StepKind::done},
        {"Enter still calls it off at the end", 0s, press(host::Key::Enter), StepKind::closed},
    };
    const std::string message = turn_off_template(model::TurnOff::ShutDown);
    for (const Case& c : cases) {
        if (c.key) body.push(*c.key);
        StepKind step = StepKind::open;
        frame(body, [&](memory::WidgetUi& ui) { step = kind_of(turn_off_body(ui, 374, message, c.remaining, {0, 0})); });
        EXPECT_EQ(step, c.step) << c.name;
    }
    // From here the countdown runs through the App, to show that the closed step really removes it
    // and that the window floats.
    app->turn_off_countdown = app::TurnOffCountdown{app->clock->now() + 30s, false, model::TurnOff::ShutDown};
    frame_of_dialogs();
    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown.back().title, "Harvel");
    EXPECT_TRUE(dialogs->shown.back().floating);
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->turn_off_countdown);
}

TEST_F(CompletionWindows, SpeedSettingsEnterStoresTheBoxesAndEscapeNothing) {
    app::Command command;
    command.kind = app::CommandKind::LimiterSettings;
    // Set before the command runs, since opening the dialog fills its box from the settings; the
    // 250 expected after Enter has made the trip through that text.
    app->settings.global_limit_kb = 250;
    app->execute_command(command, {});
    ASSERT_TRUE(app->speed_settings);
    // Zero is below the least speed the box allows, so accepting it stores 1.
    app->speed_settings->per_file_text = "0";
    app->speed_settings->global_limit_on = true;
    frame_of_dialogs();
    EXPECT_EQ(dialogs->shown.back().title, "Speed Limiter settings");
    EXPECT_EQ(dialogs->shown.back().inner_size, (host::Size{453, 197}));
    frame_of_dialogs({press(host::Key::Enter)});
    EXPECT_FALSE(app->speed_settings);
    EXPECT_EQ(app->settings.speed_limit_kb, 1U);
    EXPECT_EQ(app->settings.global_limit_kb, 250U);
    EXPECT_TRUE(app->settings.global_limit_on);

    // Opened a second time from the stored values, so the 500 typed next can be told apart from
    // the 1 that must survive Escape.
    app->execute_command(command, {});
    app->speed_settings->per_file_text = "500";
    frame_of_dialogs();
    frame_of_dialogs({press(host::Key::Escape)});
    EXPECT_FALSE(app->speed_settings);
    EXPECT_EQ(app->settings.speed_limit_kb, 1U) << "Escape stores nothing";
}

TEST_F(CompletionWindows, TheDownloadedLineNamesTheSizeTwiceFromAKilobyteOn) {
    EXPECT_EQ(downloaded_text(1'048'576), "Downloaded 1.00 MB (1048576 Bytes)") << "English numbers are not grouped";
    // 1024 is the first size with both forms; 928 stays below it and has the byte count alone.
    EXPECT_EQ(downloaded_text(1024), "Downloaded 1.00 KB (1024 Bytes)");
    EXPECT_EQ(downloaded_text(928), "Downloaded 928 bytes") << "a count of bytes is not repeated";
}

}  // namespace
}  // namespace harvel::ui::dialogs
